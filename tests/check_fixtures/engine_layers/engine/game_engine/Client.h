#pragma once
// The top folder includes any header.
#include "engine/framework/Canvas.h"
