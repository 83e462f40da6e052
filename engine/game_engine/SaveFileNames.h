#pragma once
#include "core/containers/String.h"

// The files of the save folder (the system's SavePath): the hub levels of
// the running game, the saved games and the hub levels each saved game
// keeps. Map loading, travel and the saved games all name them here.
//
// A save folder that is empty, or that would lead out of the data
// device's folders, stands for the top of the data device (the memory
// stick's root when the game runs from the stick): its file names then
// have no folder part at all, and never begin with a separator, which a
// host reads as its own root directory.

// The folder prefix the names below begin with: "" or "<SavePath>/".
FString SaveFolderPrefix();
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
