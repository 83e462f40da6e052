// The HUD's questions about its icons, answered by the icons.
#include "game/hud/HudQueries.h"
#include "game/icons/InWorldIcon.h"
#include "game/icons/OrderIcons.h"
#include "game/props/LevelDressing.h"

namespace
{
	class FGameInWorldIconQueries : public FInWorldIconQueries
	{
	public:
		// The icon's flag word is its kind word: its bit 23 (script's) draws
		// it whether or not the player leads a sub-unit.
		bool DescribeIcon(AActor* Actor, FInWorldIconInfo& Out) override
		{
			AInWorldIcon* Icon = Cast<AInWorldIcon>(Actor);
			if (!Icon)
				return false;
			Out.Kind = Icon->IconFlags;
			Out.bOrderIcon = Cast<AInWorldOrderIcon>(Icon) != nullptr;
			Out.bObjectiveIcon = Cast<AInWorldObjectiveIcon>(Icon) != nullptr;
			return true;
		}
		void DrawIcon(AActor* Actor, UCanvas* Canvas, AHUD* HUD, INT OverlayMode) override
		{
			if (AInWorldIcon* Icon = Cast<AInWorldIcon>(Actor))
				Icon->DrawJEXHud(Canvas, HUD, OverlayMode, 0);
		}
		bool IsBeaconEnabled(AActor* Actor) override
		{
			AjexBeacons* Beacon = Cast<AjexBeacons>(Actor);
			return Beacon && (Beacon->BeaconFlags & AjexBeacons::bBeaconEnabled);
		}
		// Script may store any actor there: only an in-world icon counts.
		AActor* GetBeaconIcon(AActor* Actor) override
		{
			AjexBeacons* Beacon = Cast<AjexBeacons>(Actor);
			return Beacon ? Cast<AInWorldIcon>(Beacon->MyInWorldIcon) : nullptr;
		}
		void ShowBeaconIcon(AActor* Actor) override
		{
			AInWorldIcon* Icon = Cast<AInWorldIcon>(Actor);
			if (!Icon || (Icon->IconFlags & (AInWorldIcon::bFollowParent | AInWorldIcon::bManualVisibility)) || Icon->ShouldShow() ||
				Icon->IsShowing())
				return;
			Icon->IconFlags |= AInWorldIcon::bShouldShow;
			Icon->RequestState(FName(NAME_Appearing));
		}
	};
	FGameInWorldIconQueries GameIconQueries;
} // namespace

void InstallInWorldIconQueries()
{
	SetInWorldIconQueries(&GameIconQueries);
}
