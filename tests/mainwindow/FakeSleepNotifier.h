// A sleep notifier that a test fires by hand.
#pragma once

#include "platform/SleepNotifier.h"

class FakeSleepNotifier : public SleepNotifier
{
public:
    bool isAvailable() const override { return true; }
    void fire() { emit aboutToSleep(); }
};
