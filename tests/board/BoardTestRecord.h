// A settings record for the board's tests, with the given "annotatorPen".
#pragma once

#include "app/GlobalVar.h"

inline QSharedPointer<GlobalVar> boardTestRecord(int annotatorPen)
{
    auto record = QSharedPointer<GlobalVar>::create();
    record->values = QSharedPointer<GlobalValueLike>::create();
    record->maps = QSharedPointer<GlobalMapLike>::create();
    record->values->annotatorPen = annotatorPen;
    return record;
}
