#pragma once
#include "sound/tumsa/base/SndLock.h"

// The tool lock for a scope (the manager's own files only).
struct FSndToolLock
{
	FSndToolLock() { g_hMutexTool.Acquire(__FILE__); }
	~FSndToolLock() { g_hMutexTool.Release(); }
	FSndToolLock(const FSndToolLock&) = delete;
	FSndToolLock& operator=(const FSndToolLock&) = delete;
};
