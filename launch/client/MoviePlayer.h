#pragma once
#include "core/base/Types.h"
#include "launch/CommandLineSwitches.h" // MOVIE_PATH_SIZE, the movie paths the command line names
#include "platform/MovieKit.h"

#include <atomic>

class SubtitleManagerPreRendered;

// The full-screen movie player. A caller plays one movie like this:
//     CreateMoviePlayer();
//     give it a SubtitleManagerPreRendered (or none: no subtitles);
//     GetMoviePlayer()->PlayMovieFile(path without extension);
//     delete the subtitle manager; DestroyMoviePlayer();
// PlayMovieFile sets the display up for the movie, plays "<path>.BIK"
// through the movie kit at the movie's rate (each frame shown by the
// vertical-blank handler), skips on Cross (L and R together for the logo),
// draws the subtitles, waits out a device that cannot be read for a while,
// and sets the display back up. Sound is not played (the host has no audio
// output yet).

constexpr DWORD MOVIE_OPEN_FLAGS = 0x104400;
constexpr DWORD MOVIE_CLEAR_COLOUR = 0x302020; // dark blue-grey bars
constexpr INT MOVIE_STRIP_COLUMNS = 256;
constexpr DWORD MOVIE_TABLE_BYTES = 6 * 256 * 4;
constexpr INT MOVIE_LOGO_VOLUME = 19660;
// How long an unreadable movie is waited for before it is given up.
constexpr DWORD MOVIE_REOPEN_LIMIT_MS = 30000;
// Attempts at the subtitle texture and glyph map before playing without.
constexpr INT MOVIE_SUBTITLE_ATTEMPTS = 10;

// The kit's frame-buffer record and what the player adds.
struct FMovieFrameLayout
{
	FMovieFrameBuffers Kit;
	DWORD TextureSizes[4]; // powers of two of luma width, height, chroma width, height
	DWORD BlockSize;
	DWORD BlockAddress[MOVIE_MAX_FRAME_BUFFERS];
};

class FMoviePlayer
{
public:
	INT SoundTracks[6];
	INT Language;
	TCHAR Path[MOVIE_PATH_SIZE];
	UBOOL SubtitlesOn;
	DWORD StartTimeMs;
	INT ResumeFrame;
	SubtitleManagerPreRendered* SubtitleManager; // the caller's

	// Plays Path + ".BIK" (nothing with a null path) and returns when the
	// movie has ended; does not return when the exit request ends the game.
	void PlayMovieFile(const TCHAR* Path);
};

extern FMoviePlayer* CurrentMoviePlayer;

// A new player from the engine heap, made current; null when the heap is out of memory.
FMoviePlayer* CreateMoviePlayer();
FMoviePlayer* GetMoviePlayer();
void DestroyMoviePlayer();

// Frames drawn and due but not yet on screen; the vertical-blank handler
// shows them.
extern std::atomic<INT> PendingFrames;
// The movie's vertical-blank handler (sub-interrupt 0).
void MovieVblankHandler(int Sub, void* Arg);

// The display for full-screen pictures: 32-bit draw buffer at 0 and
// display buffer at 0x88000 (both 512 wide), depth buffer at 0x110000,
// scissor ScissorWidth x 272, everything cleared to 0; then the list is
// finished and a vertical blank waited for (WaitForMovieBlank), and with Show the buffers are
// swapped and the display switched on.
void SetupMovieDisplay(INT ScissorWidth, UBOOL Show);
// The full-screen pictures' wait for the vertical blank; under a replayed
// input that does not wait for the host's clock (QOR_REPLAY_NO_WAIT) what
// the blank would present is presented at once instead.
void WaitForMovieBlank();

// The skip check (at most every 100 ms, earlier calls answering 0; under
// a replayed input at every call).
UBOOL MovieSkipCheck();
// Forgets the skip check's time and buttons (tests).
void ResetMovieSkipCheck();
// The volume of a movie: the logo's, or the level's share of 32768.
INT MovieVolume();

// The six colour-conversion tables of 256 entries (luma; red difference
// added and subtracted; blue difference added and subtracted; alpha).
void BuildMovieColourTables(DWORD* Tables);

// Where the columns of a picture go on screen: strips of at most 256
// columns side by side from FrameX, each Texels wide scaled to
// ScreenWidth = Texels x Scale (truncated). Answers the strip count.
struct FMovieStrip
{
	INT Column;
	INT Texels;
	INT ScreenX;
	INT ScreenWidth;
};
INT LayoutMovieStrips(INT Width, FLOAT Scale, INT FrameX, FMovieStrip* Out, INT MaxStrips);
FLOAT MovieFitScale(INT Width, INT Height);

// Draws one picture of the movie into a 32-bit frame buffer (Stride
// pixels a row): cleared to the bars' colour, then the strips converted
// through the tables and scaled, as the graphics engine would.
void DrawMovieFrame(const FMovieFrameLayout& Layout, const FMovieFrameBuffer& Picture, const DWORD* Tables,
	FLOAT Scale, BYTE* Target, INT Stride);
