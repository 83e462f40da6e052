#pragma once
#include "core/script/NativePackage.h"

// The game library's part of the registration of native classes
// (core/script/NativePackage.h): one entry for each game package, its
// classes in registration order and its native lookups in slot order.
// Start-up puts them in the registration order (launch/NativeClasses.cpp).
// This file is the one home of every game package's lookups: the issue
// that builds a package's first natives adds its lookups here.

// "jexBase": the soldiers' base, the pawn lists, the online game service's
// script face, the sound volume, the game's AI controller base, the
// see-and-suppress cache, the corner points, the tactical camera, the voice
// types and step sounds, the level dressing, the small actors and the
// impact manager, with the 23 lookups of game/glue/JexBaseNatives.h.
extern const FNativePackage JexBasePackage;
// "jexAI": the minds, firing, grenade and navigation controllers, the
// path exclusion tracker and the unit AI controllers, with the lookups of game/ai/AIPackage.h; its
// registration registers the package's natives first.
extern const FNativePackage JexAIPackage;
// "jexInventory": the weapons' fire modes (the instant fire), with the
// lookups of game/glue/JexInventoryNatives.h; its registration puts the
// game's weapon link (game/weapons/GameWeaponLink.h) over the engine's.
extern const FNativePackage JexInventoryPackage;
// "jexScripted": the triggered scripts, with the lookup of
// game/scripts/ScriptedPackage.h; its registration registers the package's
// natives and stores its waits' polls first.
extern const FNativePackage JexScriptedPackage;
// "jexCharacters": the soldiers (the wargame pawn, the infantry, the
// American and the German infantry), with the wargame pawn's lookup (the
// squad HUD's native, game/pawns/WargamePawn.h).
extern const FNativePackage JexCharactersPackage;
// "jexEffects": the muzzle flashes and the material impact, without
// natives of their own.
extern const FNativePackage JexEffectsPackage;
// "jexGameplay": the game infos, the player's pawn and the static view,
// with the lookup of game/rules/GameplayPackage.h; its registration
// registers the package's natives and puts the engine's mission-list link
// over the game's mission list first.
extern const FNativePackage JexGameplayPackage;
// "jexHUD": the wargame HUD, with the lookup of game/hud/HudPackage.h; its
// registration registers the package's natives first.
extern const FNativePackage JexHUDPackage;
// The game's classes of the package "Engine" (the mission manager, the
// HUD effects and the messages with their manager), registered with the
// engine's own, with the HUD effects' and the messages' lookups.
extern const FNativePackage GameEnginePackage;
// That package's lookup (the HUD effects' and the messages' natives): the engine package's
// registration puts it right after the engine's own.
FNativeRow* FindGameEngineNative(const TCHAR* Key);

// The offline build's vehicles (game/vehicles/): their classes of
// "jexBase" (the vehicle bases, with the simulated vehicle's lookup), of
// "jexAI" (the tank controllers and the tank unit controller, with their
// lookups; its registration stores the tank controller's polls first) and
// of "jexCharacters" (the tank commanders), of "jexInventory" (the tanks'
// top machine guns and their fire modes, with their natives' lookup), of
// "jexEffects" (the vehicles' muzzle flashes), and the package
// "jexVehicles" (the tanks). The online build registers none of them.
extern const FNativePackage JexBaseOfflinePackage;
extern const FNativePackage JexAIOfflinePackage;
extern const FNativePackage JexCharactersOfflinePackage;
extern const FNativePackage JexInventoryOfflinePackage;
extern const FNativePackage JexEffectsOfflinePackage;
extern const FNativePackage JexVehiclesPackage;

// The game's answers behind the engine's links (the player controller's
// to the pawn, the crosshair and the HUD, the in-world icons', the
// weapons', the mission list's, the HUD's sprite tables and its effects)
// are one list, each with its package, whose registration installs that
// package's. A boot restored from a memory image runs no registration, and
// the links lie outside the image: this installs the whole list again.
void InstallGameLinks();

// Every package above, for what walks all of the game's native classes.
constexpr INT GamePackageCount = 15;
extern const FNativePackage* const GamePackages[GamePackageCount];
