#pragma once
#include "sound/tumsa/base/SndFixed.h"

// The tool manager's services that the tools reach while they are made.

class TRenderer;

// The sound engine's renderer: made by the tool manager's start and
// destroyed by its shutdown; null while there is none.
extern TRenderer* g_pSndRenderer;

class CSndManager
{
public:
	// The renderer's output latency (16.16 seconds): how long a produced
	// frame takes to be heard. 0 while there is no renderer. No lock.
	static SndFixed GetOutputLatency();
	// The output's channel mode for the voices (0 stereo pan, 1 pan and
	// front-back, 2 angle): the renderer's once the manager has started,
	// 0 until then. No lock.
	static INT GetSpatialMode();
	// Set by the manager's start from its renderer.
	static void SetSpatialMode(INT Mode);

private:
	static INT SpatialMode;
};
