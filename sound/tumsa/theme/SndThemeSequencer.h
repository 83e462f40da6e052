#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"
#include "sound/tumsa/base/SndList.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"

// The theme sequencer: plays a theme's parts one after another on one
// transition voice of the playback layer, so that the music never stops
// between them. Each link number has a theme state that owns the voice;
// each theme started is an instance with its playlist, built once. Themes
// started on a link number that plays are chained: the new one waits until
// the playing one reaches a switch point and then goes on on the same
// voice. The voice's two hooks (next part needed, next part started) run
// from the tool manager's deferred calls under the main lock; everything
// else runs under the main lock from the theme glue. Instances are handed
// out as their 32-bit engine addresses.

struct SndResource;

// A cell of a playlist: its node is the cell's identity.
typedef TSndListNode<SndResource*> SndThemeCell;

// "No jump index" of an instance and of the play parameters.
constexpr DWORD SND_THEME_NO_JUMP = 0xFFF;
// The time offset of an instance no longer heard.
constexpr SndFixed SND_THEME_NOT_HEARD = -0x20000;

enum : INT
{
	SND_THEME_STATUS_NEW = 1,
	SND_THEME_STATUS_NEXT = 2,     // the part after the current one
	SND_THEME_STATUS_LINKED = 3,   // a linked theme's first or jump part
	SND_THEME_STATUS_ENDING = 4,   // the ending part before a linked theme
	SND_THEME_STATUS_SWITCHED = 5, // a linked theme at the next index (switch mode 3)
	SND_THEME_STATUS_ENDED = 6,
};

struct SndThemeInstance
{
	SndResource* Theme;
	// The ending part (a cell outside the playlist), or null.
	SndThemeCell* Ending;
	TSndList<SndResource*> Playlist;
	// Start of the current part within the theme (16.16 s), or
	// SND_THEME_NOT_HEARD.
	SndFixed TimeOffset;
	INT Active;
	DWORD CurrentIndex;
	DWORD JumpIndex;
};

struct SndThemePending
{
	SndThemeCell* Cell;
	SndThemeInstance* Instance;
};

struct SndThemeState
{
	INT Status;
	// The transition voice's playback handle, -1 none.
	INT Voice;
	INT Link;
	// Playing time skipped by a jump, handed to the instance taking over.
	SndFixed TimeOffset;
	SndThemeInstance* Current;
	SndThemeInstance* Playing;
	SndThemeInstance* Next;
	TSndList<SndThemeInstance*> Retired;
	SndThemeCell* CurrentCell;
	// Parts handed to the voice and not yet finished, oldest first.
	TSndList<SndThemePending> Pending;
	INT FadePending;
	INT TracksFaded;
	INT FadeDone;
	INT Software;
	// Of the last theme played on it.
	INT Priority;
	INT QuietDrop;
};

// The engine's list of theme states.
class CSndThemeList
{
public:
	TSndList<SndThemeState*> States;

	// From sound memory, or null.
	static CSndThemeList* Create();
	// Destroys every state (stopping its voice), then the list.
	static void Destroy(CSndThemeList* List);
	bool Owns(const SndThemeState* State) const;
};

// A new instance (its engine address) or -1.
INT SND_fn_lThemePlay(CSndThemeList* List, INT Link, SndResource* Theme, const Snd3DParams* Params, INT Priority,
	INT QuietDrop);
INT SND_fn_bThemeSetParams(CSndThemeList* List, INT Instance, const Snd3DParams* Params);
INT SND_fn_bThemeIsPlaying(CSndThemeList* List, INT Instance);
void SND_fn_vThemeStop(CSndThemeList* List, INT Instance);
void SND_fn_vThemePause(CSndThemeList* List, INT Instance);
void SND_fn_vThemeResume(CSndThemeList* List, INT Instance);
// 16.16 seconds, or -1.0.
SndFixed SND_fn_lThemeGetPos(CSndThemeList* List, INT Instance);
// Once a frame: the MultiTrack fade check of every state.
void SND_fn_vThemeUpdate(CSndThemeList* List);
// The transition voice's hooks; the argument is the state.
void SND_fn_vThemeOnAdvance(void* State);
void SND_fn_vThemeOnPartStarted(void* State);

// The state a new theme on the link number links to, or null (link -1, or
// none with that number). Refused (Refused set, reported with code 29)
// when the state found or the theme is a hardware stream.
SndThemeState* SND_fn_pFindThemeByLink(CSndThemeList* List, INT Link, INT HardwareStream, bool* Refused = nullptr);

// Builds an instance of the theme (for inspection and the sequencer): its
// playlist and ending cell; null when sound memory has no room.
SndThemeInstance* SndThemeCreateInstance(SndResource* Theme);
void SndThemeDestroyInstance(SndThemeInstance* Instance);
// The state that owns the instance (current, next or retired), or null.
SndThemeState* SndThemeStateOf(CSndThemeList* List, const SndThemeInstance* Instance);
