#pragma once
// A core header that reaches the host.
#include <unistd.h>
#  include "SDL2/SDL.h"
#include <cstdio>
