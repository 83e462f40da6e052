#pragma once
// #include <pthread.h>
/* #include <signal.h> */
/*
#include <fcntl.h>
*/
#include <cstring>
#include "core/base/Types.h"
