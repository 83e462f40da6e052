#pragma once
#include "platform/FileTypes.h"

// The disc drive over the "disc0:" folder, and the disc's block layout.
//
// A disc is in the drive while the folder exists (and no removal is being
// simulated). Inserted, the drive reports DISC_STATE_PRESENT; activated,
// also DISC_STATE_INITED and DISC_STATE_READY. Without a disc it reports
// DISC_STATE_NOT_PRESENT and forgets the activation. The disc the program
// starts with (at start and after PlatformIoReset) counts as activated, as
// the disc a game was started from is; a disc seen missing and then
// inserted, or a deactivated drive, needs PlatformDiscActivate. Files on "disc0:"
// open only while the drive is ready; descriptors already open fail with
// FILE_ERROR_NO_MEDIA or FILE_ERROR_NOT_READY until the disc is back and
// the drive is activated again.
//
// Block layout: every plain file on the disc has a first logical block.
// The files are laid out depth-first, each folder's entries in the order of
// their upper-cased names, the first at DISC_FIRST_FILE_BLOCK and each next
// one on the first sector after the previous one (an empty file takes one
// sector). The layout is taken when first needed and kept while the disc
// stays in the drive: the disc's content is fixed while it is inserted.

bool PlatformDiscPresent();
int PlatformDiscGetDriveState();
// 0, or FILE_ERROR_NO_MEDIA without a disc.
int PlatformDiscActivate();
int PlatformDiscDeactivate();
// Waits until the drive state has any of the flags in States: 0, or
// FILE_ERROR_TIMEOUT after TimeoutMicros (0 waits without limit).
int PlatformDiscWaitDriveState(int States, uint32_t TimeoutMicros);

// For tests: a removed disc is absent even while its folder exists;
// ending the removal inserts it again (not activated).
void PlatformDiscSimulateRemoval(bool Removed);

// Formats "disc0:/sce_lbn0x%x_size0x%x"; answers the length or
// FILE_ERROR_NAME_TOO_LONG when Out is too small.
int PlatformDiscFormatBlockPath(uint32_t FirstBlock, uint32_t Size, char* Out, size_t OutSize);

// The walk a disc file table is built from: every plain file below
// Directory (a path of any device; folders too when Recursive), in layout
// order. Each file's Path is Directory's text followed by the names below
// it joined with "/" (a Directory ending in "/" thus gives "/A/B.U"), as
// the directory listings name them. Files whose Path would not fit are
// left out of both calls. Count answers the number of files; List fills up
// to MaxFiles records and answers the number of files there are (which
// may be more than MaxFiles); both answer a negative error on failure.
int PlatformDiscCountFiles(const char* Directory, bool Recursive);
int PlatformDiscListFiles(const char* Directory, bool Recursive, FPlatformDiscFile* Out, int MaxFiles);
