#pragma once
#include "core/object/CoreClasses.h"

// The script side of the saved games, in the package of the engine
// classes:
// - the class "ProfileBase" (string PlayerName, string Mission, int
//   Score): the main object of a saved game, by which the save-game
//   manager recognises one;
// - the level info's seven saved-game natives, bound by name:
//   SaveGameIsDirty(string Name), SaveGameDeletePackage(string Name, bool
//   bKeepFile), SaveGameUnloadPackage(string Name), SaveGameSavePackage
//   (string Name, bool bTemporary) returning bool; SaveGameLoadPackage
//   (string Name), SaveGameGetManifest() and SaveGameCreateObject(class
//   ObjectClass, string Name) returning the object;
// - the player controller's console commands over them, a save's name
//   each: "SaveProfileGame" makes a ProfileBase of the controller's
//   ProfileName (and the level's title as its mission) and saves it under
//   the name, "LoadProfileGame" loads that save (its package stays loaded
//   until the next save, unload or deletion), "DeleteProfileGame" deletes
//   it;
// - the controller's "UpdatePlayer" (the manager's word of the profile the
//   player now plays) keeping the name as its ProfileName;
// - the save list's "FillSavedGameInfo": an entry whose main object is a
//   ProfileBase gets its PlayerName as the entry's Details.
// False when a class lacks a member the script needs.
bool AddSaveGameScript(UClass* LevelInfo, UClass* PlayerController, UClass* Manifest, UObject* Package);
