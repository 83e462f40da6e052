#pragma once
#include "core/base/Types.h"

class ULevel;
class FURL;

// The fixed sets of classes and assets that stay in memory across a map
// change: map loading marks them with the keep flag before it purges the
// old map, and level start-up marks a skirmish's voices and items. The
// sets belong to the game's classes, which install their own link when
// they register; until then nothing is marked.
class FKeepAssetsLink
{
public:
	virtual ~FKeepAssetsLink() = default;
	virtual void KeepLobbyMenus() {}
	virtual void KeepCommonCharacterAssets() {}
	// Both act only for maps whose name contains "skr_" or "mp_".
	virtual void KeepSkirmishVoices(ULevel* Level, const FURL& URL)
	{
		(void)Level;
		(void)URL;
	}
	virtual void KeepSkirmishItems(ULevel* Level, const FURL& URL)
	{
		(void)Level;
		(void)URL;
	}
};

// Never null.
extern FKeepAssetsLink* KeepAssetsLink;
// Installs Link (null puts the do-nothing base back).
void SetKeepAssetsLink(FKeepAssetsLink* Link);
