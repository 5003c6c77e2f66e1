#include "board/BoardScale.h"

#include "widgets/ScreenScale.h"

int boardScaledLength(int length, int screenWidth)
{
    return static_cast<int>(static_cast<long long>(length) * screenWidth / 1920);
}

int boardScreenWidth()
{
    const int width = ScreenScale::primaryGeometry().width();
    return width > 0 ? width : 1920;
}

int boardScaled(int length)
{
    return boardScaledLength(length, boardScreenWidth());
}
