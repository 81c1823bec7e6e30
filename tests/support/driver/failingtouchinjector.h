#pragma once

#include "touchoutput/touchinjector.h"

// An injector that cannot be set up and delivers nothing.
class FailingTouchInjector : public TouchInjector
{
public:
    bool init() override;
    bool inject(const TouchPacket *packet) override;

    int initCalls = 0;
    int injectCalls = 0;
};
