#pragma once
#include "core/containers/String.h"

class FFileManager;

// The files of the save folder (the system's SavePath): the hub levels of
// the running game, the saved games and the hub levels each saved game
// keeps. Map loading, travel and the saved games all name them here.
//
// The save folder is the system's SavePath, placed by the boot:
// - a memory-stick boot takes it as it stands: the sample's "../Save" is
//   PSP_GAME/SAVE on the stick, beside PSP_GAME/SYSTEM;
// - a disc boot cannot write on the disc: it keeps its saves in the same
//   folder of the memory stick ("ms0:../Save");
// - a host boot holds the System folder's files at the top of the host's
//   folder with the disc's other folders in it: a leading "../" is
//   dropped ("../Save" is SAVE in the host's folder).
// A SavePath that is empty, or that would lead out of the data device's
// folders, stands for the folder of the System files. File names never
// begin with a separator, which a host reads as its own root directory.

// The save folder as the file manager names it ("" for the System folder;
// a disc boot's begins with "ms0:").
FString SaveFolder();
// The folder prefix the names below begin with: "", "ms0:" or
// "<folder>/".
FString SaveFolderPrefix();
// Makes the save folder (and the folders above it) through Files; true
// when it is there. A failure leaves its reason in FileWriteError.
UBOOL MakeSaveFolder(FFileManager* Files);
// "Game%i.usa": the hub level at Depth of the running game.
FString HubFileName(INT Depth);
// The save number a text starts with: its leading decimal number (after
// any spaces and a sign), held within an int.
INT ParseSaveNumber(const TCHAR* Text);
// "Save%i.usa": a saved game.
FString SaveGameFileName(INT SaveNumber);
// "Save%i_Game%i.usa": hub level Depth kept with a saved game. The
// separator keeps every pair apart (save 1 level 0 from save 10) and
// apart from every saved game's own name.
FString SavedHubFileName(INT SaveNumber, INT Depth);
