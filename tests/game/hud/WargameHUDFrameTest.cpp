// The wargame HUD's frame on the sample mission, as the engine's frame
// draw reaches it: a HUD of the disc's class (with a script probe beneath
// it that counts the HUD's script events), its owner's player controller,
// pawn and replication infos, and stand-ins for the player controller's and
// the in-world icons' answers. One table of the frame's conditions: a pause
// page, a hidden HUD, the icon list's clean-up and the order-icon rule, the
// tactical view, the countdown callouts; the sprite tables' records
// re-pointed by the first frame after each build.
#include "core/base/CoreGlobals.h"
#include "core/base/Memory.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/framework/HudSpriteLink.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/PlayerMenus.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/Texture.h"
#include "game/hud/HudQueries.h"
#include "game/hud/HudSprites.h"
#include "game/hud/WargameHUD.h"
#include "game/pawns/InfantrySides.h"
#include "game/props/OracleCamera.h"
#include "game/weapons/JexWeapon.h"
#include "platform/MemoryMap.h"
#include "tests/game/hud/HudFixture.h"

#include <vector>

namespace
{
	// The player controller's answers: a tactical camera and the sub-unit
	// lead as the test sets them.
	struct FWargameFrameController : public FHudPlayerQueries
	{
		// Null means no tactical camera at all. A test that needs the tactical view builds a
		// camera, sets its flag bits and stores it here.
		UOracleCamera* Camera = nullptr;
		bool LeadsSubUnit = false;
		bool IsLeadSubUnitFlagged(APlayerController* Controller) override
		{
			(void)Controller;
			return LeadsSubUnit;
		}
		UOracleCamera* GetOracleCamera(APlayerController* Controller) override
		{
			(void)Controller;
			return Camera;
		}
	};

	// The icons the test names, the icons drawn, and a beacon whose icon
	// is asked to appear.
	struct FWargameFrameIcons : public FInWorldIconQueries
	{
		struct FIcon
		{
			AActor* Actor;
			FInWorldIconInfo Info;
		};
		std::vector<FIcon> Icons;
		// Filled in the order of the draw calls, so comparing it with an expected list checks the
		// order as well as the choice.
		std::vector<AActor*> Drawn;
		AActor* Beacon = nullptr;
		AActor* BeaconIcon = nullptr;
		std::vector<AActor*> Shown;

		bool DescribeIcon(AActor* Actor, FInWorldIconInfo& Out) override
		{
			// The first entry with the same actor answers. An actor the test did not list gets
			// false and leaves Out as it was, which is what the map's own icons get here.
			for (const FIcon& Icon : Icons)
				if (Icon.Actor == Actor)
				{
					Out = Icon.Info;
					return true;
				}
			return false;
		}
		void DrawIcon(AActor* Icon, UCanvas* Canvas, AHUD* HUD, INT OverlayMode) override
		{
			(void)Canvas;
			(void)HUD;
			(void)OverlayMode;
			Drawn.push_back(Icon);
		}
		bool IsBeaconEnabled(AActor* Actor) override { return Actor == Beacon; }
		AActor* GetBeaconIcon(AActor* Actor) override { return Actor == Beacon ? BeaconIcon : nullptr; }
		// Only the request is recorded; the icon itself is not touched.
		void ShowBeaconIcon(AActor* Icon) override { Shown.push_back(Icon); }
	};

	struct WargameHUDFrame : public FHudTest
	{
		FWargameFrameController Controller;
		FWargameFrameIcons Icons;
		FHudPlayerQueries* QueriesBefore = nullptr;
		FInWorldIconQueries* IconQueriesBefore = nullptr;
		AWargameHUD* Wargame = nullptr;
		APlayerController* Player = nullptr;
		AGameReplicationInfo* Game = nullptr;
		UProperty* Told = nullptr;
		UProperty* TellCount = nullptr;
		UProperty* Inspected = nullptr;
		UProperty* MultiplayerDraws = nullptr;

		// class WargameHUDProbe extends WargameHUD; var int Told, TellCount,
		// Inspected, MultiplayerDraws;
		// event TellTime(int Seconds) { Told = Seconds; TellCount += 1; }
		// event UpdateInspectors(Canvas C) { Inspected += 1; }
		// event MultiplayerDrawHUD(Canvas C, HUD H, int Mode, int Pass)
		// { MultiplayerDraws += 1; }
		UClass* ProbeClass()
		{
			UPackage* Package = UObject::CreatePackage(nullptr, "WargameHUDTest");
			// Later tests find the class the first one assembled, so its functions are built once
			// while the class lives.
			if (UClass* Found = FindObject<UClass>(Package, "WargameHUDProbe"))
				return Found;
			UClass* Probe = MakeScriptClass(Package, "WargameHUDProbe", AWargameHUD::GetClassObject());
			// The bodies below refer to the counters by index, so this order has to match Names: 0
			// is Told, 1 TellCount, 2 Inspected, 3 MultiplayerDraws.
			UProperty* Counters[4];
			const TCHAR* Names[4] = {"Told", "TellCount", "Inspected", "MultiplayerDraws"};
			for (INT i = 0; i < 4; i++)
				Counters[i] = AddScriptProperty(Probe, UIntProperty::GetClassObject(), Names[i]);
			// Emits one assignment: the target counter, then a native call whose arguments are the
			// same counter and the constant one, closed by EndParms.
			auto Count = [](FScriptAssembler& Code, UProperty* Counter) {
				Code.Token(Tok::Let).Instance(Counter).Native(146).Instance(Counter).Token(Tok::IntOne).EndParms();
			};
			auto Finish = [](FScriptAssembler& Code, UFunction* F) {
				Code.ReturnNothing();
				Code.Byte(0x53);
				Code.InstallInto(F);
			};
			{
				UFunction* F = MakeFunction(Probe, "TellTime", FF_Event);
				// Parameters are added before LinkFunction, and the bytecode that reads Seconds is
				// assembled after it. The other two events keep the same order.
				UProperty* Seconds = AddParm<UIntProperty>(F, "Seconds");
				LinkFunction(F);
				FScriptAssembler Code;
				// Told takes the argument and the counter goes up separately, so a second call
				// with the same number of seconds still shows in TellCount.
				Code.Token(Tok::Let).Instance(Counters[0]).Local(Seconds);
				Count(Code, Counters[1]);
				Finish(Code, F);
			}
			{
				UFunction* F = MakeFunction(Probe, "UpdateInspectors", FF_Event);
				AddParm<UObjectProperty>(F, "C");
				LinkFunction(F);
				FScriptAssembler Code;
				Count(Code, Counters[2]);
				Finish(Code, F);
			}
			{
				// The body reads none of its four parameters, but they are declared so that the
				// event has the signature given above.
				UFunction* F = MakeFunction(Probe, "MultiplayerDrawHUD", FF_Event);
				AddParm<UObjectProperty>(F, "C");
				AddParm<UObjectProperty>(F, "H");
				AddParm<UIntProperty>(F, "Mode");
				AddParm<UIntProperty>(F, "Pass");
				LinkFunction(F);
				FScriptAssembler Code;
				Count(Code, Counters[3]);
				Finish(Code, F);
			}
			FinishScriptClass(Probe);
			return Probe;
		}
		// Reads the spawned HUD's memory at the property's offset, so it holds for int properties
		// and after SetUp has spawned the HUD. It returns a reference, which lets a test overwrite
		// a counter.
		INT& Value(UProperty* Property) { return *(INT*)((BYTE*)Wargame + Property->Offset); }

		void SetUp() override
		{
			FHudTest::SetUp();
			UClass* Probe = ProbeClass();
			Told = FindObject<UProperty>(Probe, "Told");
			TellCount = FindObject<UProperty>(Probe, "TellCount");
			Inspected = FindObject<UProperty>(Probe, "Inspected");
			MultiplayerDraws = FindObject<UProperty>(Probe, "MultiplayerDraws");
			ASSERT_TRUE(Told && TellCount && Inspected && MultiplayerDraws);
			// The probe is spawned instead of its parent class: it inherits the parent's defaults,
			// checked just below, and its own events do the counting.
			Wargame = (AWargameHUD*)World.Level->SpawnActor(Probe, FName(), FVector(300.f, 300.f, 46.f), FRotator());
			ASSERT_NE(Wargame, nullptr);
			Made.push_back(Wargame);
			EXPECT_EQ(Wargame->BigFont, Wargame->HUDFont) << "the disc's class: its big font is the HUD font";
			EXPECT_EQ(Wargame->InfoPanelEndTime, 4.f) << "the disc's class shows the info panel over the mission's first seconds";

			// Names of their own in each test: the last test's are not
			// collected yet.
			static INT Run = 0;
			// Counts the tests of this process. In the third one the names end in 3:
			// WargameOwner3, WargameGame3, WargameOwnInfo3.
			Run++;
			AjexPawn* Own = Pawn(*FString::Printf("WargameOwner%d", Run), 1);
			Player = Control<APlayerController>(Own);
			Game = Make<AGameReplicationInfo>(*FString::Printf("WargameGame%d", Run));
			auto* Info = Make<APlayerReplicationInfo>(*FString::Printf("WargameOwnInfo%d", Run));
			Player->GameReplicationInfo = Game;
			// Controller and pawn share one replication info, so the HUD finds the same player
			// from either side.
			Player->PlayerReplicationInfo = Info;
			Own->PlayerReplicationInfo = Info;
			Player->ViewTarget = Own;
			Wargame->PlayerOwner = Player;
			QueriesBefore = HudPlayerQueries;
			IconQueriesBefore = InWorldIconQueries;
			SetHudPlayerQueries(&Controller);
			SetInWorldIconQueries(&Icons);
			// Level time 20 lies well past the info panel's end time of 4 checked above.
			At(20.f);
		}
		void TearDown() override
		{
			SetHudPlayerQueries(QueriesBefore);
			SetInWorldIconQueries(IconQueriesBefore);
			// A global that the pause test raises; cleared here so that no later test starts under
			// a pause page.
			GPausedByMenu = 0;
			if (Wargame)
			{
				// The list and the owner point at objects the tests made, so the HUD lets go of
				// them before the base fixture's tear-down runs.
				Wargame->InWorldIcons.Empty();
				Wargame->PlayerOwner = nullptr;
			}
			FHudTest::TearDown();
		}
		// One frame as the engine's frame draw calls the HUD.
		void Frame()
		{
			// Drawn hands out the recorded draws and starts afresh, so a frame run through here
			// leaves nothing behind for the next check. A test that wants the draws calls DrawHUD
			// itself.
			Wargame->DrawHUD(Canvas);
			Drawn();
		}
	};
} // namespace

// Four frames in turn: a plain one as the baseline, one under a pause page, one with the HUD
// hidden, and one shown again in a network game.
TEST_F(WargameHUDFrame, APausePageDrawsNothingAndAHiddenHUDOnlyItsObjectivePanel)
{
	Frame();
	// Later checks compare with this count, since the plain frame has already raised it.
	const INT InspectedBefore = Value(Inspected);
	EXPECT_GT(InspectedBefore, 0) << "the gameplay HUD runs in a plain frame";
	// The HUD lists the map's icons as it begins play; a null entry after
	// them.
	const INT Listed = Wargame->InWorldIcons.Num;
	// A marker for the icon pass, which takes null entries out. If the list is still one longer
	// after the paused frame, the pass did not run.
	Wargame->InWorldIcons.AddItem(nullptr);
	GPausedByMenu = 1;
	Wargame->DrawHUD(Canvas);
	EXPECT_TRUE(Drawn().empty()) << "not even the objective panel under a pause page";
	EXPECT_EQ(Value(Inspected), InspectedBefore);
	EXPECT_EQ(Wargame->InWorldIcons.Num, Listed + 1) << "nor the icon pass";
	GPausedByMenu = 0;

	// With the flag cleared and the string emptied, the texts checked further down can only come
	// from the hidden frame's own loading.
	Wargame->WargameHUDFlags &= ~AWargameHUD::bTextsLoaded;
	Wargame->strNewObj = FString();
	Wargame->HUDFlags |= AHUD::bHideHUD;
	// Set before the hidden frame on purpose: the same mode gives two multiplayer draws once the
	// HUD is shown, so the zero below comes from the hiding.
	World.Info->NetMode = 2;
	// The texts come from the disc's localisation as a started engine
	// reads it.
	const UBOOL StartedBefore = EngineStarted;
	EngineStarted = 1;
	Frame();
	EngineStarted = StartedBefore;
	Wargame->HUDFlags &= ~AHUD::bHideHUD;
	EXPECT_EQ(Value(Inspected), InspectedBefore) << "a hidden HUD has no gameplay layers";
	EXPECT_EQ(Value(MultiplayerDraws), 0);
	EXPECT_TRUE(Wargame->WargameHUDFlags & AWargameHUD::bTextsLoaded) << "the objective panel still runs, loading its texts";
	EXPECT_STREQ(*Wargame->strNewObj, "New objective");
	EXPECT_STREQ(*Wargame->strFreeLock, "Free lock");

	// Shown again, with the network mode still set. The multiplayer count was zero until now, so
	// this one frame accounts for both of its draws.
	Frame();
	World.Info->NetMode = 0;
	EXPECT_EQ(Value(Inspected), InspectedBefore + 1);
	EXPECT_EQ(Value(MultiplayerDraws), 2) << "a network game's script draws in each of the two passes";
}

// The same seven entries go through three cases. What is drawn depends on the case, but what stays
// in the list does not.
TEST_F(WargameHUDFrame, NullAndDeletedIconsLeaveTheListAndTheOrderRuleChoosesWhatDraws)
{
	AActor* Deleted = Make<AActor>("WargameDeletedIcon");
	AActor* Plain = Make<AActor>("WargamePlainIcon");
	AActor* Order = Make<AActor>("WargameOrderIcon");
	AActor* Objective = Make<AActor>("WargameObjectiveIcon");
	AActor* Always = Make<AActor>("WargameAlwaysIcon");
	FInWorldIconInfo OrderInfo, ObjectiveInfo, AlwaysInfo;
	OrderInfo.bOrderIcon = true;
	ObjectiveInfo.bObjectiveIcon = true;
	AlwaysInfo.Kind = FInWorldIconInfo::bIgnoresSubUnit;
	// Deleted is described just like Plain, so nothing but its deletion flag can keep it from
	// being drawn.
	Icons.Icons = {{Deleted, {}}, {Plain, {}}, {Order, OrderInfo}, {Objective, ObjectiveInfo}, {Always, AlwaysInfo}};
	Frame();
	// The flag is set by hand and the actor is not really destroyed, so the pointer stays usable
	// and the flag can be taken back at the end.
	Deleted->ActorFlags2 |= AActor::bDeleted;
	// Without lead or tactical view, everything but the objective icon draws. With the sub-unit
	// lead Plain drops out, while Always stays through bIgnoresSubUnit. In the tactical view none
	// of them draws.
	const struct
	{
		bool LeadsSubUnit;
		bool Tactical;
		std::vector<AActor*> Drawn;
	} Cases[] = {
		{false, false, {Plain, Order, Always}},
		{true, false, {Order, Always}},
		{false, true, {}},
	};
	UOracleCamera* Camera = (UOracleCamera*)UObject::ConstructObject(UOracleCamera::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	for (const auto& C : Cases)
	{
		Wargame->InWorldIcons.Empty();
		// Null and Deleted stand side by side at the front, so a pass that stepped on after
		// removing the first would miss the second. Seven entries go in and four stay.
		for (AActor* Icon : {(AActor*)nullptr, Deleted, Plain, (AActor*)nullptr, Order, Objective, Always})
			Wargame->InWorldIcons.AddItem(Icon);
		Controller.LeadsSubUnit = C.LeadsSubUnit;
		// The camera is present in each case and this bit alone makes the difference, so merely
		// having a camera does not hide the icons.
		Camera->CameraFlags = C.Tactical ? 1 << 4 : 0;
		Controller.Camera = Camera;
		Icons.Drawn.clear();
		Frame();
		EXPECT_EQ(Icons.Drawn, C.Drawn) << "lead " << C.LeadsSubUnit << " tactical " << C.Tactical;
		// Copies the list from its first element's address, which needs at least one entry left.
		// The tactical case is checked too: it draws nothing but still cleans the list.
		const std::vector<AActor*> Kept(&Wargame->InWorldIcons[0], &Wargame->InWorldIcons[0] + Wargame->InWorldIcons.Num);
		EXPECT_EQ(Kept, (std::vector<AActor*>{Plain, Order, Objective, Always})) << "a null or deleted entry goes at once, the next still seen";
	}
	Deleted->ActorFlags2 &= ~AActor::bDeleted;
	Controller.Camera = nullptr;
}

TEST_F(WargameHUDFrame, TheTacticalViewShowsTheBeaconsIconsInPlaceOfTheGameplayLayers)
{
	AActor* Beacon = Make<AActor>("WargameBeacon");
	AActor* Icon = Make<AActor>("WargameBeaconIcon");
	Icons.Beacon = Beacon;
	Icons.BeaconIcon = Icon;
	// Slot 3 and not the first, so the frame has to walk past the earlier slots to find the
	// beacon.
	Wargame->Beacons[3] = Beacon;
	UOracleCamera* Camera = (UOracleCamera*)UObject::ConstructObject(UOracleCamera::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	// Another bit than the one in the icon test: this one replaces the gameplay layers.
	Camera->CameraFlags = 1 << 2;
	Controller.Camera = Camera;
	// In this mode a gameplay frame draws the multiplayer script twice, so the zero below is the
	// view's doing.
	World.Info->NetMode = 2;
	Frame();
	World.Info->NetMode = 0;
	EXPECT_EQ(Icons.Shown, std::vector<AActor*>{Icon}) << "the enabled beacon's icon is asked to appear";
	EXPECT_EQ(Value(MultiplayerDraws), 0) << "no gameplay pass in the tactical view";
	// The probe's counter starts at zero and one frame has run, so the plain number can be
	// checked.
	EXPECT_EQ(Value(Inspected), 1) << "the inspectors while no hint belongs to the view";
	EXPECT_EQ(Camera->CameraFlags & 2, 0);

	Wargame->HintDuration = 0.f;
	// The same view with a hint that belongs to it. The count stays at 1 from the frame before,
	// and the camera's second bit, clear until now, is set.
	Wargame->WargameHUDFlags |= AWargameHUD::bTacticalHint;
	Frame();
	EXPECT_EQ(Value(Inspected), 1) << "a hint of the tactical view stops the inspectors";
	EXPECT_EQ(Camera->CameraFlags & 2, 2) << "and the camera knows it";
	Wargame->Beacons[3] = nullptr;
	Controller.Camera = nullptr;
}

TEST_F(WargameHUDFrame, TheCountdownCallsThirtyOnceThenTenToOneAndEachMinute)
{
	// Draws one frame for each value of RemainingTime and returns the seconds announced, in order.
	// Frames without an announcement leave no entry.
	auto Run = [&](std::initializer_list<INT> Seconds) {
		std::vector<INT> Calls;
		for (INT N : Seconds)
		{
			Game->RemainingTime = N;
			// No countdown value is negative, so a number read back later must have come from this
			// frame's call.
			Value(Told) = -1;
			// The call count decides whether something was announced, not a change in Told.
			const INT Before = Value(TellCount);
			Frame();
			if (Value(TellCount) != Before)
				Calls.push_back(Value(Told));
		}
		return Calls;
	};
	// 120 and 60 each last two frames and are called once; the seconds on either side are silent.
	EXPECT_EQ(Run({121, 120, 120, 119, 61, 60, 60, 59}), (std::vector<INT>{120, 60}));
	EXPECT_FALSE(Wargame->JexHUDFlags & AjexHUD::bCountdownSeen);
	// Every second from 31 down to 0, with 30 held for two frames. Between 30 and 10 nothing is
	// called, and 0 is silent although it divides by 60.
	std::initializer_list<INT> Down = {31, 30, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
	EXPECT_EQ(Run(Down), (std::vector<INT>{30, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
	EXPECT_TRUE(Wargame->JexHUDFlags & AjexHUD::bCountdownSeen) << "it stays set";
	// 400 is 6 x 60 + 40, no full minute, so jumping back up calls nothing.
	EXPECT_EQ(Run({0, 0, 400}), std::vector<INT>{});
	Game->RemainingTime = 0;
}

TEST_F(WargameHUDFrame, TheAmmunitionPanelIsCutFromTheDiscsSheets)
{
	// The names are read through these pointers next, so a missing sheet has to end the test here.
	ASSERT_TRUE(Wargame->HUDAtlas && Wargame->PlainTexture && Wargame->FadeTexture);
	EXPECT_STREQ(Wargame->HUDAtlas->GetPathName(), "t_interface_mb.HUD.hud_atlas");
	EXPECT_STREQ(Wargame->PlainTexture->GetPathName(), "t_interface_mb.HUD.hud_plain");
	EXPECT_STREQ(Wargame->FadeTexture->GetPathName(), "t_interface_mb.HUD.hud_black");
	// A soldier of the player's side carries the panels.
	AInfantry* Own = Soldier<AInfantryUSA>("WargameRifleman", 1);
	ASSERT_NE(Own, nullptr);
	APawn* Before = Player->Pawn;
	// Pawn and controller are linked both ways, and the view target follows, so the owned and the
	// viewed pawn are the same soldier.
	Own->PlayerReplicationInfo = Player->PlayerReplicationInfo;
	Own->Controller = Player;
	Player->Pawn = Own;
	Player->ViewTarget = Own;
	auto* Gun = (AjexWeapon*)World.Level->SpawnActor(AjexWeapon::GetClassObject(), FName(), Own->Location, FRotator());
	ASSERT_NE(Gun, nullptr);
	Made.push_back(Gun);
	Gun->ClipAmt = 8;
	Own->Weapon = Gun;
	// Called directly because Frame would throw away the draws that are searched next.
	Wargame->DrawHUD(Canvas);
	bool Backdrop = false;
	// One vertex exactly at 380, 234 in a draw from the HUD's sheet is enough. The same corner
	// drawn from another texture does not count.
	for (const FRecordedDraw& Draw : Drawn())
		for (const FCanvasVertex& V : Draw.Vertices)
			Backdrop |= Draw.Inner == Wargame->HUDAtlas && V.X == 380 && V.Y == 234;
	EXPECT_TRUE(Backdrop) << "the panel's backdrop, a tile of the HUD's sheet where the weapon's panel stands";
	// The links are undone on both sides and the fixture's pawn is given back before the
	// tear-down.
	Own->Weapon = nullptr;
	Own->PlayerReplicationInfo = nullptr;
	Own->Controller = nullptr;
	Player->Pawn = Before;
	Player->ViewTarget = Before;
}

TEST_F(WargameHUDFrame, EachBuildOfTheSpriteTablesIsPointedIntoTheCacheByTheNextFrame)
{
	// The loaded cache of a boot: its geometry is a block of the engine
	// heap here.
	struct FRebindTestCache : public FCachedDisplayLists
	{
		DWORD Start = 0, Bytes = 0;
		bool GetBases(FDisplayListBases& Out) override
		{
			Out.First = Start;
			Out.Second = Start;
			return true;
		}
		// The order of the tests keeps the unsigned subtractions from wrapping. With Start 1000
		// and Bytes 160, address 1100 holds a size of 60 (100 <= 100) but not 61 (100 <= 99). A
		// size of 200 stops at the second test, before 160 - 200 is formed.
		UBOOL HoldsGeometry(DWORD Address, DWORD Size) override { return Address >= Start && Size <= Bytes && Address - Start <= Bytes - Size; }
	} Cache;
	constexpr INT Vertices = 16;
	auto* Geometry = (FScreenVertex*)EngineNewBlock(sizeof(FScreenVertex) * Vertices);
	// The records hold 32-bit addresses, so the block's address is taken in that form.
	Cache.Start = PlatformAddr32(Geometry);
	Cache.Bytes = sizeof(FScreenVertex) * Vertices;
	FCachedDisplayLists* CacheBefore = CachedDisplayLists;
	SetCachedDisplayLists(&Cache);
	// Two boots of one process: each one's game engine init builds the
	// tables, and a replaying boot's records hold only the load stream's
	// words until the frame re-points them.
	for (INT Boot = 0; Boot < 2; Boot++)
	{
		HudSpriteLink->InitSpriteTables();
		// Fetched anew in each round, because the tables it points into are freed at the end of
		// the round.
		FHudSprite& Sprite = *GetHUDSpriteTable(0).Entries[8].Sprite;
		Sprite.CacheRecord = new (EC_EngineNew) FHudSpriteCacheRecord();
		// Boot 0 expects the start of the block and boot 1 two vertices further, so an address
		// left from the first round cannot pass in the second.
		const DWORD Expected = PlatformAddr32(Geometry + 2 * Boot);
		// The reference is the address negated: for an address of 4096 it holds -4096, and the
		// frame has to turn it back into 4096.
		Sprite.CacheRecord->VertexReference = -(INT)Expected;
		Frame();
		EXPECT_EQ(Sprite.CacheRecord->VertexAddress, Expected) << "boot " << Boot << ": the first frame after the build";
		// Wiped so that a second re-pointing would show: it would write the expected address
		// again, but the zero has to stay.
		Sprite.CacheRecord->VertexAddress = 0;
		Frame();
		EXPECT_EQ(Sprite.CacheRecord->VertexAddress, 0u) << "boot " << Boot << ": once";
		// The next boot's heap holds nothing of this one's.
		FreeHUDSpriteTables();
	}
	// The cache is a local object and its geometry is freed next, so the former cache goes back in
	// force first.
	SetCachedDisplayLists(CacheBefore);
	EngineDeleteBlock(Geometry);
}
