#pragma once
#include <unistd.h>
#include <sys/mman.h>
