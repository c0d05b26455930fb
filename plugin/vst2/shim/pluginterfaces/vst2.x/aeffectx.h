#pragma once
// The extended VST 2 interface: FST has it in the same header as the basic one.
#include "aeffect.h"
#include <pluginterfaces/fst/aeffectx.h>
