#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"

struct SndResource;
struct Snd3DParams;
class CSndThemeList;

// The theme glue: the engine's list of theme states, which the playback
// layer makes at its start (registering the sequencer's hooks with the
// tool manager) and destroys at its stop, and the theme operations that a
// theme resource's player forwards to with it. Without a list no theme
// plays: a start gives -1 and the operations do nothing and give 0 (a
// position -1.0).
class CSndThemeGlue
{
public:
	void CreateList();
	void DestroyList();
	bool HasList() const { return List != nullptr; }
	CSndThemeList* GetList() const { return List; }

	// A new theme instance on the link number (-1: no linking), or -1.
	INT Play(INT Link, SndResource* Theme, const Snd3DParams* Params, INT Priority, INT QuietDrop);
	// Non-zero while the instance is heard.
	INT SetParams(INT Instance, const Snd3DParams* Params);
	INT IsPlaying(INT Instance);
	void Stop(INT Instance);
	void Pause(INT Instance);
	void Resume(INT Instance);
	// 16.16 seconds, -1.0 when none.
	SndFixed GetPos(INT Instance);
	// Once a frame, after the tool manager's update.
	void Update();

private:
	CSndThemeList* List = nullptr;
};

// The engine's glue.
CSndThemeGlue& SndThemeGlue();
