// The game HUD base: its class, the frame, the per-frame set-up, the
// message slots, the info panel and the path warning.
#include "game/hud/JexHUD.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/framework/Canvas.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "engine/render/Material.h"
#include "game/glue/JexBaseNatives.h"
#include "game/weapons/TurretWeapon.h"
#include "net/service/JexBaseNames.h"

#include <initializer_list>

// Prepares the state the HUD's layers draw with, and keeps its timed messages, info panel and path
// warning. DrawHUD and DrawSpectatingHUD both run SetupHUDFrame first, because the layers after it
// use the pawn, font, style and scales it sets. NativeTimer runs apart from drawing: script calls
// it to expire messages and close gaps between them. The path warning keeps its result in
// JexHUDFlags, so the navigation list is walked once and later frames only compare times. The exec
// functions read script operands and pass them to the members of the same name.
IMPLEMENT_CLASS(AjexHUD, "jexBase", "jexHUD", CF_Config)

#define NATIVE_MEMBER_CLASS AjexHUD
#define NATIVE_MEMBER_NAME "jexHUD"
#define NATIVE_MEMBER_FILE "game/hud/JexHUDMembers.inc"
#include "core/object/NativeMemberRows.inc"

const TCHAR PlayerCharacterName[] = "Sergeant Tom Harlan";

namespace
{
	// The path warning's two lines and their boxes.
	struct FPathWarningLine
	{
		const TCHAR* Text;
		FLOAT X1, Y1, X2, Y2;
	};
	constexpr FPathWarningLine PathWarningLines[] = {{"Paths need to", 20.f, 220.f, 140.f, 230.f}, {"be rebuilt!!!", 20.f, 234.f, 140.f, 244.f}};
} // namespace

// Duration, Data2, Data4 and the other flag bits keep their old values. NativeTimer tests Key
// before Duration, so a stale Duration in an empty slot has no effect.
void FHUDMessageSlot::Clear()
{
	Key = 0;
	Data[0] = Data[1] = Data[2] = 0;
	EndTime = 0.f;
	Text = FString();
	TextColor = FColor(255, 255, 255, 255);
	Data3 = 0.f;
	SlotFlags &= ~bTravelling;
}

// Empties this class's own texts and lists before the base class is destroyed. The info texts and
// integer lists are named one by one, so a new member of that kind has to be added here by hand.
void AjexHUD::Destroy()
{
	FString* Texts[] = {&InfoText0, &InfoText1, &InfoText2, &InfoText3, &InfoText4, &InfoText5, &InfoText6, &InfoText7, &InfoText8, &InfoText9,
		&InfoText10, &InfoText11, &InfoText12, &InfoText13, &InfoText14};
	for (FString* Text : Texts)
		*Text = FString();
	for (FHUDMessageSlot& Slot : MessageSlots)
		Slot.Text = FString();
	InWorldIcons.Empty();
	for (TArray<INT>* List : {&SelectionSlots, &ItemU, &ItemV, &ItemUL, &ItemVL, &SelectedItemU, &SelectedItemV, &SelectedItemUL, &SelectedItemVL})
		List->Empty();
	DirtSplats.Empty();
	BloodSplats.Empty();
	AHUD::Destroy();
}

void AjexHUD::DrawHUD(UCanvas* Canvas)
{
	RegisterJexBaseNames();
	SetupHUDFrame(Canvas);
	if (APawn* Viewed = PlayerOwner ? Cast<APawn>(PlayerOwner->ViewTarget) : nullptr)
		if (Cast<ATurretWeapon>(Viewed->Weapon))
		{
			// The block is passed to the script event as raw bytes, so its layout has to match the
			// event's single Canvas parameter.
			struct
			{
				UCanvas* Canvas;
			} Parms = {Canvas};
			CallEventWith(Viewed->Weapon, JEXBASE_PostRender, &Parms, sizeof(Parms));
		}
	// Each pool is expired before it is drawn, so a splat whose time is up is dealt with ahead of
	// this frame's drawing.
	ExpireDirts();
	if (DirtSplats.Num > 0)
		DrawDirts(Canvas);
	ExpireBloods();
	if (BloodSplats.Num > 0)
		DrawBloods(Canvas);
	AHUD::DrawHUD(Canvas);
	DrawPathWarning(Canvas);
}

void AjexHUD::DrawSpectatingHUD(UCanvas* Canvas)
{
	SetupHUDFrame(Canvas);
	if (HUDMode == 3)
		DrawSelectionPanel(Canvas);
}

void AjexHUD::SetupHUDFrame(UCanvas* Canvas)
{
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	// Taken before the owner check, so that the first frame with an owner measures one frame and
	// not the whole time without one.
	FrameDeltaTime = Now - LastFrameTime;
	LastFrameTime = Now;
	if (!PlayerOwner)
		return;

	APawn* ViewedPawn = Cast<APawn>(PlayerOwner->ViewTarget);
	// The player's own pawn is used when the view is on the controller itself, or on something
	// that is not a pawn with a controller. PawnOwner can therefore be null while the player has
	// no pawn.
	if (PlayerOwner->ViewTarget == PlayerOwner)
		PawnOwner = PlayerOwner->Pawn;
	else if (ViewedPawn && ViewedPawn->Controller)
		PawnOwner = ViewedPawn;
	else
		PawnOwner = PlayerOwner->Pawn;
	// Without a controlled pawn the replication info falls back to the player's own.
	UObject* Info = PawnOwner && PawnOwner->Controller ? PawnOwner->PlayerReplicationInfo : PlayerOwner->PlayerReplicationInfo;
	PawnOwnerPRI = Cast<APlayerReplicationInfo>(Info);

	if (Canvas)
	{
		Canvas->CanvasFlags |= UCanvas::bFrameOption;
		Canvas->LetterSpacing = 0.f;
		Canvas->DrawColour = HUDColor;
		Canvas->CurrentFont = HUDFont;
	}
	Style = 3;
	if (Canvas)
		Canvas->DrawStyle = Style;
	// Set again each frame, so a scale that a layer changed does not carry over into the next one.
	HUDScaleX = HUDScaleY = SpriteScaleX = SpriteScaleY = 1.f;
	ReferenceWidth = 640.f;
	ReferenceHeight = 480.f;
}

void AjexHUD::NativeTimer()
{
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	// Expiry comes before the move, so a slot freed here can be filled in the same call.
	for (FHUDMessageSlot& Slot : MessageSlots)
		if (Slot.Key != 0 && Slot.Duration != -1.f && Now >= Slot.EndTime)
			Slot.Clear();
	// Walks from the front and stops one short of the end, because each step looks at the
	// following slot. With messages in slots 0 and 3, the first call moves the second message to
	// slot 2 and the next call to slot 1; messages keep their order.
	for (INT i = 0; i + 1 < HUDMessageSlotCount; i++)
	{
		FHUDMessageSlot& Slot = MessageSlots[i];
		if (Slot.Key != 0)
			continue;
		FHUDMessageSlot& Next = MessageSlots[i + 1];
		// The flag bits other than bit 0 belong to the place, not the message. A slot with flags 6
		// that receives a message from one with flags 5 ends with 7, and the emptied one keeps 4.
		const DWORD KeptFlags = Slot.SlotFlags & ~FHUDMessageSlot::bTravelling;
		Slot = Next;
		Slot.SlotFlags = KeptFlags | (Next.SlotFlags & FHUDMessageSlot::bTravelling);
		Next.Clear();
	}
}

void AjexHUD::DrawInfoLine(UCanvas* Canvas, INT& K, FLOAT LineHeight, const FString& Text)
{
	Canvas->SetCursorPosition(0.f, Canvas->ClipHeight * 0.5f + LineHeight * (FLOAT)(K - InfoPanelHalfLines));
	K++;
	Canvas->DrawText(*Text, 1, 1.f, 1.f);
}

INT AjexHUD::DrawInfoPanel(UCanvas* Canvas)
{
	if (InfoPanelMode == 2 || !Canvas)
		return 0;
	Canvas->SetDrawColour(0, 32, 0, 255);
	Canvas->CurrentFont = HUDFont;
	FLOAT TW = 0.f, LH = 0.f;
	// One letter is measured for the line height LH, which sizes both the background and the line
	// spacing.
	Canvas->TextSize("T", TW, LH, 1.f, 1.f);
	Canvas->CanvasFlags |= UCanvas::bCenterText;

	if (InfoPanelMode <= 1 && InfoPanelTexture)
	{
		const FLOAT Half = (FLOAT)InfoPanelHalfLines * LH;
		const FCanvasColour Fog;
		Canvas->DrawTile(InfoPanelTexture, Canvas->DrawColourFloats(), Fog, 0, Canvas->ClipWidth / 4.f, Canvas->ClipHeight / 2.f - Half,
			Canvas->ClipWidth / 2.f, 2.f * Half, 0.f, 0.f, (FLOAT)InfoPanelTexture->GetUSize(), (FLOAT)InfoPanelTexture->GetVSize(), 0.f);
	}

	Canvas->SetDrawColour(128, 255, 128, 255);
	INT K = 1;
	const bool Network = Level && Level->NetPlayMode != 0;
	AGameReplicationInfo* Game = PlayerOwner ? PlayerOwner->GameReplicationInfo : nullptr;
	// Without game info the name is empty but still takes up a line, so the lines below keep their
	// places.
	const FString GameName = Game ? Game->GameName : FString();
	const FString Character = InfoText12 + PlayerCharacterName + InfoText13;
	// Mode 1 in a network game draws five lines and returns 6. Mode 1 offline shares the list
	// below with mode 0, and mode 3 draws no lines and returns 1.
	if (InfoPanelMode == 1 && Network)
	{
		APlayerReplicationInfo* Own = PlayerOwner ? Cast<APlayerReplicationInfo>(PlayerOwner->PlayerReplicationInfo) : nullptr;
		const bool Ready = Own && (Own->PlayerReplicationFlags & APlayerReplicationInfo::bReadyToPlay);
		for (const FString* Line : std::initializer_list<const FString*>{&GameName, &Character, &InfoText7, &InfoText8, Ready ? &InfoText9 : &InfoText10})
			DrawInfoLine(Canvas, K, LH, *Line);
	}
	else if (InfoPanelMode != 3)
	{
		DrawInfoLine(Canvas, K, LH, GameName);
		if (PlayerOwner && PlayerOwner->PawnClass)
			DrawInfoLine(Canvas, K, LH, Character);
		if (Game && Game->GoalScore > 0)
			DrawInfoLine(Canvas, K, LH, FString::Printf("%d", Game->GoalScore) + InfoText5);
		DrawInfoLine(Canvas, K, LH, Network ? InfoText6 : InfoText4);
	}
	return K;
}

void AjexHUD::DrawPathWarning(UCanvas* Canvas)
{
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	if (!(JexHUDFlags & bPathsChecked))
	{
		JexHUDFlags |= bPathsChecked;
		for (UActorLite* Point = Level ? Level->NavigationPointList : nullptr; Point; Point = Point->NextNavPoint)
		{
			JexHUDFlags |= bHasNavigationPoints;
			const ANavigationPoint* Actor = Cast<ANavigationPoint>(Point);
			const UNavigationPointLite* Lite = Cast<UNavigationPointLite>(Point);
			// The list can hold full navigation actors and light points, which keep the changed
			// bit in different flag words.
			const bool Changed = (Actor && (Actor->NavFlags & ANavigationPoint::bPathsChanged)) ||
				(Lite && (Lite->LiteNavFlags & UNavigationPointLite::LITE_PathsChanged));
			if (Changed)
			{
				JexHUDFlags |= bPathsNeedRebuild;
				PathWarningStart = Now + PathWarningDelay;
				PathWarningEnd = PathWarningStart + PathWarningShown;
			}
		}
	}
	if ((JexHUDFlags & (bHasNavigationPoints | bPathsNeedRebuild)) != (bHasNavigationPoints | bPathsNeedRebuild))
		return;
	// If the first frame comes at 2 s, the lines show between 17 and 20 s. The first frame after
	// 20 s sets the next window to about 80 to 83 s. The window moves on even without a canvas.
	if (PathWarningStart < Now && Now < PathWarningEnd)
	{
		if (Canvas)
			for (const FPathWarningLine& Line : PathWarningLines)
				Canvas->DrawTextJustified(1, Line.X1, Line.Y1, Line.X2, Line.Y2, 1.f, 1.f, "%s", Line.Text);
	}
	else if (Now > PathWarningEnd)
	{
		PathWarningStart = Now + PathWarningRepeat;
		PathWarningEnd = PathWarningStart + PathWarningShown;
	}
}

DWORD AjexHUD::execNativeTimer(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	Stack.SkipEndOfParms();
	((AjexHUD*)Context)->NativeTimer();
	return NR_NoValue;
}

DWORD AjexHUD::execFindAndRegisterInWorldIcons(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	RegisterJexBaseNames();
	Stack.SkipEndOfParms();
	return NR_NoValue;
}

// SpawnBloods (int Count, Viewport Viewport), and SpawnDirts alike.
DWORD AjexHUD::execSpawnBloods(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	const INT Count = Stack.ReadIntParm();
	UViewport* Viewport = Cast<UViewport>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	((AjexHUD*)Context)->SpawnBloods(Count, Viewport);
	return NR_NoValue;
}

DWORD AjexHUD::execSpawnDirts(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	const INT Count = Stack.ReadIntParm();
	UViewport* Viewport = Cast<UViewport>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	((AjexHUD*)Context)->SpawnDirts(Count, Viewport);
	return NR_NoValue;
}

namespace
{
	FNativeRow JexHUDNatives[] = {
		{"intAjexHUDexecNativeTimer", &AjexHUD::execNativeTimer, nullptr},
		{"intAjexHUDexecFindAndRegisterInWorldIcons", &AjexHUD::execFindAndRegisterInWorldIcons, nullptr},
		{"intAjexHUDexecSpawnBloods", &AjexHUD::execSpawnBloods, nullptr},
		{"intAjexHUDexecSpawnDirts", &AjexHUD::execSpawnDirts, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForAjexHUD(const TCHAR* Key)
{
	return FindNativeRow(JexHUDNatives, Key);
}
