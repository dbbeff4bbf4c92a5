// The automated run: drives the player through its steps in the gray-box room and writes its results.
#pragma once

#include "Framework/Actor.h"

class AVordelAutoTest : public AActor
{
    DECLARE_CLASS(AVordelAutoTest, AActor)
public:
    AVordelAutoTest();
};
