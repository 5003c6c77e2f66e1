#include "app/KeyInjection.h"

#include "app/QsLog.h"
#include "platform/KeyInjector.h"

namespace {

constexpr int kVirtualKeyOffset = 4095;

platform::KeyInjector &injector()
{
    static const std::unique_ptr<platform::KeyInjector> instance = platform::createKeyInjector();
    return *instance;
}

} // namespace

KeyInjectionTarget keyInjectionTarget(int code)
{
    KeyInjectionTarget target;
    if (code >= kVirtualKeyOffset) {
        target.kind = KeyInjectionTarget::Kind::VirtualKey;
        target.value = (code - kVirtualKeyOffset) & 0xFF;
    } else {
        target.kind = KeyInjectionTarget::Kind::ScanCode;
        target.value = (code + 128) & 0xFF;
    }
    return target;
}

void injectKey(int code, bool down)
{
    const KeyInjectionTarget target = keyInjectionTarget(code);
    const bool sent = target.kind == KeyInjectionTarget::Kind::VirtualKey
                          ? injector().sendVirtualKey(target.value, down)
                          : injector().sendScanCode(target.value, down);
    if (!sent) {
        QLOG_DEBUG() << "injectKey dropped code" << code << "down" << down;
    }
}

void injectKeyDown(int code)
{
    injectKey(code, true);
}

void injectKeyUp(int code)
{
    injectKey(code, false);
}
