#pragma once
#include "core/containers/String.h"

class AActor;
class AGameInfo;

// What the level asks of the game's rules when a player joins. The base
// sends the game info's script events: "Login" (the new player controller,
// or null with the refusal in Error), "PreLogin", "PostLogin" and
// "AcceptInventory"; a game info whose class has no such event refuses
// the login and ignores the others. Tests install their own link with SetGameInfoLink.
class FGameInfoLink
{
public:
	virtual ~FGameInfoLink() = default;
	// "PreLogin" (the options from the URL's first "?", the peer's
	// address): the game may refuse with Error and a failure code. A game
	// without the event lets every player in.
	virtual void PreLogin(AGameInfo* Game, const FString& Options, const FString& Address, FString& Error, FString& FailCode);
	virtual AActor* Login(AGameInfo* Game, const FString& Portal, const FString& Options, FString& Error);
	virtual void PostLogin(AGameInfo* Game, AActor* Controller);
	virtual void AcceptInventory(AGameInfo* Game, AActor* Pawn, bool bNewActors);
};

// The link as the level reaches it; never null.
extern FGameInfoLink* GameInfoLink;
// Installs a link; null puts the base back.
void SetGameInfoLink(FGameInfoLink* Link);
