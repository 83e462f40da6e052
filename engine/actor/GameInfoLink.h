#pragma once
#include "core/containers/String.h"

class AActor;
class AGameInfo;

// What the level asks of the game's rules when a player joins: the game
// info's script events "Login" (the new player controller, or null with
// the refusal in Error), "PostLogin" and "AcceptInventory". The game
// rules install their link with SetGameInfoLink when they register; until
// then no login is accepted and the other two do nothing.
class FGameInfoLink
{
public:
	virtual ~FGameInfoLink() = default;
	virtual AActor* Login(AGameInfo* Game, const FString& Portal, const FString& Options, FString& Error)
	{
		(void)Game;
		(void)Portal;
		(void)Options;
		(void)Error;
		return nullptr;
	}
	virtual void PostLogin(AGameInfo* Game, AActor* Controller)
	{
		(void)Game;
		(void)Controller;
	}
	virtual void AcceptInventory(AGameInfo* Game, AActor* Pawn, bool bNewActors)
	{
		(void)Game;
		(void)Pawn;
		(void)bNewActors;
	}
};

// The link as the level reaches it; never null.
extern FGameInfoLink* GameInfoLink;
// Installs a link; null puts the do-nothing base back.
void SetGameInfoLink(FGameInfoLink* Link);
