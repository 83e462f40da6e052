#pragma once
#include "core/base/Types.h"

// The screens of the boot: the logo movie, the title image of a mission
// that starts with a movie, the loading image of the next map copied
// straight into the frame buffers, and the loading bar that a thread of its
// own draws while the engine starts. They use the display directly, before
// (or beside) the render device.

// The engine's 16-bit frame buffers, and the loading image's size.
constexpr DWORD ENGINE_FRAME_B_OFFSET = 0x44000;
constexpr INT RAW_IMAGE_BYTES = 512 * 272 * 2; // 278,528
constexpr INT RAW_IMAGE_BLOCK = 16384;
// The loading bar: rows 252 to 257 from x = 0, a 16-bit pixel value.
constexpr INT LOADING_BAR_TOP = 252;
constexpr INT LOADING_BAR_ROWS = 6;
constexpr INT LOADING_BAR_WIDTH = 480;
constexpr _WORD LOADING_BAR_PIXEL = 0x00F8;
// The title image: a 512 x 512 texture of 32-bit pixels.
constexpr INT TITLE_IMAGE_BYTES = 512 * 512 * 4;

// The boot screens' display (32-bit draw buffer at 0, display at 0x88000,
// depth at 0x110000), cleared and shown twice.
void StartBootScreens();

// Plays a boot movie (Path without ".BIK") with pre-rendered subtitles.
// A movie volume outside 0 to 5 becomes 3 first. Afterwards the boot
// screens' display is set up again and shown.
void PlayBootMovie(const TCHAR* Path);

// Fades the first movie's title image (FirstMoviePath + ".TI" + language
// digit) in for 5 s, holds it 3 s and fades it out for 5 s. Nothing
// without a first movie or when the file cannot be opened.
void ShowTitleImage(const TCHAR* FirstMoviePath);

// Reads the title image file Name into a fresh block of TITLE_IMAGE_BYTES
// from the engine heap (the caller frees it through GlobalAllocator): the
// file's first bytes, black where the file is shorter, the rest of a
// longer file left unread. Null when the file cannot be opened or the
// heap has no block.
BYTE* ReadTitleImage(const TCHAR* Name);

// The loading image's name for a map (MapText is upper-cased in place)
// from the mission list "MissionLin.ini", into Out (OutSize characters with
// the terminator); Out is left alone when the map is not listed. With
// WithLetter, the language letter (N, R, S) follows the name.
void GetLoadingImageName(TCHAR* MapText, TCHAR* Out, INT OutSize, UBOOL WithLetter);

// Shows the loading image of a map (its text is copied, not changed) when
// the mission list names one; nothing otherwise.
void ShowMapLoadingImage(const TCHAR* MapText, UBOOL WithLetter);

// Copies the loading image Name + ".RAW" from "RAWFILES" of the data
// device into both engine frame buffers and shows it; -1 (the screen left
// as it was) when the file cannot be opened.
INT ShowRawImage(const TCHAR* Name);

// The loading bar's fill (0 to 1) after Seconds, or a negative value when
// it no longer changes (60 s and later).
FLOAT LoadingBarFraction(DOUBLE Seconds);

// The loading bar's thread "ShowProgressThread", and its event
// "ShowProgressEvent": while the event's pattern is 1 the bar is not drawn,
// nor in a run that replays a recorded input (the bar is paced by the
// host's clock).
void StartProgressThread();
void StopProgressThread();
void SetProgressEventPattern(DWORD Pattern);
