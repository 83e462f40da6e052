// The HUD base: what each frame draws and in which order, the status
// overlay, the progress block and the timed messages.
#include "core/config/ConfigCache.h"
#include "core/config/Localize.h"
#include "devkit/files/MemoryFileManager.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/framework/HUD.h"
#include "engine/framework/HudEffectLink.h"
#include "engine/framework/ScoreBoard.h"
#include "tests/engine/framework/CanvasFixture.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <cstdio>
#include <map>

namespace
{
	constexpr INT NATIVE_HudBaseRecord = 3820;

	void HudBaseNote(const std::string& Line) { ControllerWorld::Heard.push_back(Line); }

	// HudBaseRecord(name Event, object A, object B, float X, float Y):
	// "Self Event A B X Y", the objects only when set.
	DWORD execHudBaseRecord(UObject* Self, FFrame& Stack, void*)
	{
		const FName Event = Stack.ReadNameParm();
		UObject* A = Stack.ReadObjectParm();
		UObject* B = Stack.ReadObjectParm();
		const FLOAT X = Stack.ReadFloatParm();
		const FLOAT Y = Stack.ReadFloatParm();
		Stack.SkipEndOfParms();
		std::string Line = std::string(Self->GetName()) + " " + Event.ToText();
		for (UObject* O : {A, B})
			if (O)
				Line += std::string(" ") + O->GetName();
		char Floats[64];
		snprintf(Floats, sizeof(Floats), " %g %g", X, Y);
		HudBaseNote(Line + Floats);
		return NR_NoValue;
	}
} // namespace

// A HUD whose hooks note themselves.
class AHudBaseProbe : public AHUD
{
	DECLARE_CLASS(AHudBaseProbe, AHUD, UObject)
public:
	AHudBaseProbe() {}
	void DrawStatusText(UCanvas* Canvas, FString Text) override
	{
		HudBaseNote(std::string(GetName()) + " DrawStatusText " + *Text + " style " + std::to_string(Canvas->DrawStyle));
	}
	void DrawPlayingHUD(UCanvas* Canvas) override
	{
		(void)Canvas;
		HudBaseNote(std::string(GetName()) + " DrawPlayingHUD");
	}
	void DrawSpectatingHUD(UCanvas* Canvas) override
	{
		(void)Canvas;
		HudBaseNote(std::string(GetName()) + " DrawSpectatingHUD");
	}
	void DrawMessages(UCanvas* Canvas) override
	{
		HudBaseNote(std::string(GetName()) + " DrawMessages");
		AHUD::DrawMessages(Canvas);
	}
};
IMPLEMENT_CLASS(AHudBaseProbe, "EngineTest", "HudBaseProbe", 0)

// An actor (a weapon, a camera) and a player whose overlays note
// themselves.
class AHudOverlayProbe : public AActor
{
	DECLARE_CLASS(AHudOverlayProbe, AActor, UObject)
public:
	AHudOverlayProbe() {}
	void DrawOverlay(UObject* Canvas) override
	{
		(void)Canvas;
		HudBaseNote(std::string(GetName()) + " DrawOverlay");
	}
};
IMPLEMENT_CLASS(AHudOverlayProbe, "EngineTest", "HudOverlayProbe", 0)

class AHudViewerProbe : public APlayerController
{
	DECLARE_CLASS(AHudViewerProbe, APlayerController, UObject)
public:
	AHudViewerProbe() {}
	void DrawOverlay(UObject* Canvas) override
	{
		(void)Canvas;
		HudBaseNote(std::string(GetName()) + " DrawOverlay");
	}
};
IMPLEMENT_CLASS(AHudViewerProbe, "EngineTest", "HudViewerProbe", 0)

namespace
{
	// The frame's render interface notes its depth clears and draws.
	class FHudBaseRecorder : public FRecordingRenderInterface
	{
	public:
		void Clear(UBOOL ClearColor, DWORD Color, UBOOL ClearDepth) override
		{
			char Line[64];
			snprintf(Line, sizeof(Line), "Clear %d %08x %d", (int)ClearColor, (unsigned)Color, (int)ClearDepth);
			HudBaseNote(Line);
		}
		void DrawDynamic2D(INT PrimitiveType, INT BaseVertex, INT PrimitiveCount, INT MinIndex, INT MaxIndex) override
		{
			HudBaseNote("Draw");
			FRecordingRenderInterface::DrawDynamic2D(PrimitiveType, BaseVertex, PrimitiveCount, MinIndex, MaxIndex);
		}
	};

	class FHudBaseEffects : public FHudEffectLink
	{
	public:
		void DrawToCanvas(UObject* Effect, UCanvas* Canvas) override
		{
			(void)Canvas;
			HudBaseNote(std::string(Effect->GetName()) + " DrawToCanvas");
		}
	};

	// A text line as drawn: its first glyph's corner, glyph count and colour.
	struct FHudBaseLine
	{
		INT X, Y, Glyphs;
		FColor Colour;
	};
} // namespace

// A player viewing its pawn in first person, a HUD over a script class
// that answers "InternalDisplayDebug", a scoreboard that answers
// "DrawScoreboard", on a 480 x 272 canvas in the test font.
class HUDBaseTest : public ControllerWorld
{
protected:
	FHudBaseRecorder Recorder;
	FCanvasTestClient Client;
	FHudBaseEffects Effects;
	UCanvas* Canvas = nullptr;
	UFont* Font = nullptr;
	AHudBaseProbe* HUD = nullptr;
	AHudViewerProbe* Viewer = nullptr;
	APawn* Viewed = nullptr;
	AScoreBoard* Board = nullptr;
	AHudOverlayProbe* Gun = nullptr;
	UObject* EffectA = nullptr;
	UBoolProperty* Promoting = nullptr;

	void SetUp() override
	{
		ControllerWorld::SetUp();
		RegisterNative(NATIVE_HudBaseRecord, &execHudBaseRecord);
		Client.Interface = &Recorder;
		SetClientLink(&Client);
		SetHudEffectLink(&Effects);
		Font = BuildBitmapFont(Map, "HudFont", CanvasTestFontSpec());
		ASSERT_NE(Font, nullptr);
		Canvas = (UCanvas*)UObject::ConstructObject(UCanvas::GetClassObject(), Map, FName("HudCanvas", FNAME_Add), 0);
		Canvas->Update();
		Canvas->DrawStyle = 1;
		Canvas->CurrentFont = Font;

		HUD = (AHudBaseProbe*)SpawnOf(HudClass(), "HUD");
		Viewer = (AHudViewerProbe*)SpawnOf(ViewerClass(), "Viewer");
		Viewed = Spawn<APawn>("Viewed");
		Board = (AScoreBoard*)SpawnOf(BoardClass(), "Board");
		ASSERT_TRUE(HUD && Viewer && Viewed && Board);
		Gun = (AHudOverlayProbe*)UObject::ConstructObject(AHudOverlayProbe::GetClassObject(), Map, FName("Gun", FNAME_Add), 0);
		EffectA = UObject::CreatePackage(nullptr, "EffectA");
		if (!Viewer->StateFrame)
			Viewer->CreateStateFrame();
		Info->TimeSeconds = 10.f;
		ResetFrame();
	}
	void TearDown() override
	{
		SetHudEffectLink(nullptr);
		SetClientLink(nullptr);
		ControllerWorld::TearDown();
	}

	// The plain frame: first person, no weapon, one HUD effect, playing.
	void ResetFrame()
	{
		HUD->HUDFlags = 0;
		HUD->PlayerOwner = Viewer;
		HUD->Scoreboard = Board;
		HUD->MessageFont = Font;
		HUD->MessageColour = FColor(200, 201, 202, 203);
		HUD->ScaleX = 1.5f;
		HUD->ScaleY = 2.5f;
		HUD->HudScale = 1.f;
		Board->ScoreBoardFlags = 0;
		Viewer->ViewTarget = Viewed;
		Viewer->PlayerFlags1 &= ~APlayerController::bThirdPersonView;
		Viewer->HudEffects[0] = EffectA;
		Viewer->HudEffects[1] = nullptr;
		Viewer->ProgressEndTime = 0.f;
		SetPromoting(false);
		Viewer->GotoState(FName("Playing", FNAME_Add));
		Viewed->Controller = Viewer;
		Viewed->Weapon = nullptr;
		Viewed->PlayerReplicationInfo = Map;
		Viewed->PawnFlags3 &= ~APawn::bNoPlayerHUD;
		Info->EngineStatus = 0;
		Heard.clear();
	}
	void SetPromoting(bool On)
	{
		DWORD& Word = *(DWORD*)((BYTE*)Viewer + Promoting->Offset);
		Word = On ? (Word | Promoting->ValueBit) : (Word & ~Promoting->ValueBit);
	}

	UClass* HudClass()
	{
		UClass* Class = MakeScriptClass(Map, "TestHUD", AHudBaseProbe::GetClassObject());
		UFunction* F = MakeFunction(Class, "InternalDisplayDebug", FF_Event);
		UProperty* Actor = AddParm<UObjectProperty>(F, "Actor");
		UProperty* OnCanvas = AddParm<UObjectProperty>(F, "Canvas");
		UProperty* YL = AddParm<UFloatProperty>(F, "YL", PF_OutParm);
		UProperty* YPos = AddParm<UFloatProperty>(F, "YPos", PF_OutParm);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Native(NATIVE_HudBaseRecord).NameConst("InternalDisplayDebug").Local(Actor).Local(OnCanvas).Local(YL).Local(YPos).EndParms();
		Code.Token(Tok::Let).Local(YL).FloatConst(7.f);
		Code.Token(Tok::Let).Local(YPos).FloatConst(9.f);
		Code.ReturnNothing();
		Code.Byte(0x53);
		Code.InstallInto(F);
		FinishScriptClass(Class);
		return Class;
	}
	UClass* ViewerClass()
	{
		UClass* Class = MakeScriptClass(Map, "TestViewer", AHudViewerProbe::GetClassObject());
		Promoting = AddProperty<UBoolProperty>(Class, "bTestPromoting");
		UState* Spectating = MakeState(Class, "BaseSpectating");
		MakeState(Class, "Spectating", 0, Spectating);
		UState* Ended = MakeState(Class, "GameEnded");
		MakeState(Class, "GameEndedLater", 0, Ended);
		MakeState(Class, "Playing");
		UFunction* F = MakeFunction(Class, "IsFieldPromoting", FF_Event);
		AddParm<UBoolProperty>(F, "ReturnValue", PF_ReturnParm);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Native(NATIVE_HudBaseRecord).NameConst("IsFieldPromoting").ObjectConst(nullptr).ObjectConst(nullptr).FloatConst(0.f).FloatConst(0.f).EndParms();
		Code.Return().BoolInstance(Promoting);
		Code.Byte(0x53);
		Code.InstallInto(F);
		FinishScriptClass(Class);
		return Class;
	}
	UClass* BoardClass()
	{
		UClass* Class = MakeScriptClass(Map, "TestBoard", AScoreBoard::GetClassObject());
		UFunction* F = MakeFunction(Class, "DrawScoreboard", FF_Event);
		UProperty* OnCanvas = AddParm<UObjectProperty>(F, "Canvas");
		UProperty* SX = AddParm<UFloatProperty>(F, "ScaleX");
		UProperty* SY = AddParm<UFloatProperty>(F, "ScaleY");
		AddParm<UIntProperty>(F, "Unused");
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Native(NATIVE_HudBaseRecord).NameConst("DrawScoreboard").Local(OnCanvas).ObjectConst(nullptr).Local(SX).Local(SY).EndParms();
		Code.ReturnNothing();
		Code.Byte(0x53);
		Code.InstallInto(F);
		FinishScriptClass(Class);
		return Class;
	}

	// The text lines drawn since the last call, by their top.
	std::vector<FHudBaseLine> DrawnLines()
	{
		Canvas->FlushBatcher();
		std::map<INT, FHudBaseLine> ByTop;
		for (const FRecordedTile& T : Recorder.Tiles())
		{
			auto It = ByTop.find(T.Y1);
			if (It == ByTop.end())
				ByTop[T.Y1] = {T.X1, T.Y1, 1, FColor(T.Colour[0], T.Colour[1], T.Colour[2], T.Colour[3])};
			else
				It->second.X = std::min(It->second.X, T.X1), It->second.Glyphs++;
		}
		Recorder.Reset();
		Heard.clear();
		std::vector<FHudBaseLine> Out;
		for (const auto& L : ByTop)
			Out.push_back(L.second);
		return Out;
	}
};

// Which parts a frame draws, in order, for each kind of view and HUD mode.
TEST_F(HUDBaseTest, FrameDrawsItsPartsInOrder)
{
	struct FFrameCase
	{
		const char* What;
		std::function<void()> Setup;
		std::vector<std::string> Heard;
	};
	const std::string Clear = "Clear 0 ff000000 1";
	const std::string Effect = "EffectA DrawToCanvas";
	const std::string Asked = "Viewer IsFieldPromoting 0 0";
	const std::string Playing = "HUD DrawPlayingHUD";
	const std::string Spectating = "HUD DrawSpectatingHUD";
	const std::string Messages = "HUD DrawMessages";
	const std::string Overlay = "Viewer DrawOverlay";
	const FFrameCase Cases[] = {
		{"first person without a weapon", [] {}, {Clear, Effect, Asked, Playing, Messages, Overlay}},
		{"weapon shown", [&] { Viewed->Weapon = Gun, HUD->HUDFlags |= AHUD::bShowWeapon; }, {"Gun DrawOverlay", Effect, Asked, Playing, Messages, Overlay}},
		{"weapon not shown", [&] { Viewed->Weapon = Gun; }, {Clear, Effect, Asked, Playing, Messages, Overlay}},
		{"behind view", [&] { Viewed->Weapon = Gun, HUD->HUDFlags |= AHUD::bShowWeapon, Viewer->PlayerFlags1 |= APlayerController::bThirdPersonView; },
			{Effect, Asked, Playing, Messages, Overlay}},
		{"pawn of another controller", [&] { Viewed->Controller = nullptr; }, {Clear, Asked, Playing, Messages, Overlay}},
		{"viewing a camera", [&] { Viewer->ViewTarget = Gun; }, {Spectating, Messages, Overlay}},
		{"pawn without a player", [&] { Viewed->PlayerReplicationInfo = nullptr; }, {Clear, Effect, Spectating, Messages, Overlay}},
		{"spectating", [&] { Viewer->GotoState(FName("BaseSpectating")); }, {Clear, Effect, Spectating, Messages, Overlay}},
		{"a spectating state", [&] { Viewer->GotoState(FName("Spectating")); }, {Clear, Effect, Spectating, Messages, Overlay}},
		{"game ended", [&] { Viewer->GotoState(FName("GameEnded")); }, {Clear, Effect, Spectating, Messages, Overlay}},
		{"a state after the game ended", [&] { Viewer->GotoState(FName("GameEndedLater")); }, {Clear, Effect, Asked, Playing, Messages, Overlay}},
		{"field promoting", [&] { SetPromoting(true); }, {Clear, Effect, Asked, Spectating, Messages, Overlay}},
		{"pawn without a player HUD", [&] { Viewed->PawnFlags3 |= APawn::bNoPlayerHUD; }, {Clear, Effect, Asked, Messages, Overlay}},
		{"HUD hidden", [&] { HUD->HUDFlags |= AHUD::bHideHUD; }, {Clear, Effect, Overlay}},
		{"HUD suspended", [&] { HUD->HUDFlags |= AHUD::bSuspendHUD; }, {Clear, Effect, Overlay}},
		{"scoreboard", [&] { HUD->HUDFlags |= AHUD::bShowScoreboard; }, {Clear, Effect, "Board DrawScoreboard HudCanvas 1.5 2.5", Overlay}},
		{"scoreboard with messages", [&] { HUD->HUDFlags |= AHUD::bShowScoreboard, Board->ScoreBoardFlags |= AScoreBoard::bDisplayMessages; },
			{Clear, Effect, "Board DrawScoreboard HudCanvas 1.5 2.5", Messages, Overlay}},
		{"scoreboard and debug", [&] { HUD->HUDFlags |= AHUD::bShowScoreboard | AHUD::bShowDebugInfo; },
			{Clear, Effect, "HUD InternalDisplayDebug Viewed HudCanvas 0 0", Overlay}},
		{"no player", [&] { HUD->PlayerOwner = nullptr; }, {Spectating, Messages}},
	};
	for (const FFrameCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		ResetFrame();
		C.Setup();
		HUD->DrawHUD(Canvas);
		EXPECT_EQ(Heard, C.Heard);
		EXPECT_FALSE(HUD->HUDFlags & AHUD::bStatusShown);
	}

	// The debug text's canvas set-up.
	ResetFrame();
	HUD->HUDFlags |= AHUD::bShowDebugInfo;
	Canvas->CurrentFont = nullptr;
	HUD->DrawHUD(Canvas);
	EXPECT_EQ(Canvas->CurrentFont, Font);
	EXPECT_EQ(Canvas->DrawStyle, 5);
	EXPECT_EQ(Canvas->DrawColour, FColor(200, 201, 202, 203));
}

// The depth clear in place of the weapon flushes what is queued first.
TEST_F(HUDBaseTest, DepthClearFlushesTheQueuedTilesFirst)
{
	Canvas->DrawText("AB", 0, 1.f, 1.f);
	Heard.clear();
	HUD->HUDFlags |= AHUD::bHideHUD;
	HUD->DrawHUD(Canvas);
	const std::vector<std::string> Expected = {"Draw", "Clear 0 ff000000 1", "EffectA DrawToCanvas", "Viewer DrawOverlay"};
	EXPECT_EQ(Heard, Expected);
}

// The debug event passes its two floats through script and back.
TEST_F(HUDBaseTest, DebugEventPassesItsFloatsBack)
{
	FLOAT YL = 1.f, YPos = 2.f;
	HUD->InternalDisplayDebug(Viewed, Canvas, YL, YPos);
	const std::vector<std::string> Expected = {"HUD InternalDisplayDebug Viewed HudCanvas 1 2"};
	EXPECT_EQ(Heard, Expected);
	EXPECT_EQ(YL, 7.f);
	EXPECT_EQ(YPos, 9.f);

	// With scripting off the event does not run and the floats stay.
	Heard.clear();
	ScriptingEnabled = 0;
	HUD->InternalDisplayDebug(Viewed, Canvas, YL, YPos);
	EXPECT_TRUE(Heard.empty());
	EXPECT_EQ(YL, 7.f);
}

// While the engine saves, the saving text from "jexhud" replaces the whole
// HUD over a cleared depth buffer (without a flush); while it connects,
// "CONNECTING". Other states draw the normal HUD.
TEST_F(HUDBaseTest, StatusOverlayReplacesTheHUD)
{
	FMemoryFileManager Files;
	FConfigCacheIni Cache;
	FFileManager* SavedPlatform = PlatformFileManager;
	FFileManager* SavedGlobal = GlobalFileManager;
	FConfigCache* SavedCache = GlobalConfigCache;
	const INT SavedStarted = EngineStarted;
	const INT SavedLanguage = GameLanguage;
	PlatformFileManager = GlobalFileManager = &Files;
	Cache.Init("pspgamenw.ini", "pspuser.ini", 0);
	GlobalConfigCache = &Cache;
	EngineStarted = 1;
	GameLanguage = LANG_English;
	Files.SetFile("jexhud.int", "[WargameHUD]\nSavingMessage=Saving the game\n");

	Canvas->DrawText("AB", 0, 1.f, 1.f);
	Heard.clear();
	Info->EngineStatus = 2;
	Canvas->DrawStyle = 4;
	HUD->DrawHUD(Canvas);
	std::vector<std::string> Expected = {"Clear 0 ff000000 1", "HUD DrawStatusText Saving the game style 1"};
	EXPECT_EQ(Heard, Expected);
	EXPECT_TRUE(HUD->HUDFlags & AHUD::bStatusShown);

	// The next frame without a status clears the flag again.
	Info->EngineStatus = 0;
	HUD->DrawHUD(Canvas);
	EXPECT_FALSE(HUD->HUDFlags & AHUD::bStatusShown);

	const struct
	{
		BYTE Status;
		bool Shown;
		const char* Line;
	} Cases[] = {{3, true, "HUD DrawStatusText CONNECTING style 1"}, {1, false, "HUD DrawPlayingHUD"}, {4, false, "HUD DrawPlayingHUD"},
		{9, false, "HUD DrawPlayingHUD"}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE((int)C.Status);
		ResetFrame();
		Info->EngineStatus = C.Status;
		HUD->DrawHUD(Canvas);
		EXPECT_EQ((HUD->HUDFlags & AHUD::bStatusShown) != 0, C.Shown);
		EXPECT_NE(std::find(Heard.begin(), Heard.end(), C.Line), Heard.end());
	}

	// A missing key shows the marker text.
	Files.SetFile("jexhud.int", "[WargameHUD]\n");
	FConfigCacheIni Fresh;
	Fresh.Init("pspgamenw.ini", "pspuser.ini", 0);
	GlobalConfigCache = &Fresh;
	ResetFrame();
	Info->EngineStatus = 2;
	HUD->DrawHUD(Canvas);
	Expected = {"Clear 0 ff000000 1", "HUD DrawStatusText <?int?jexhud.WargameHUD.SavingMessage?> style 1"};
	EXPECT_EQ(Heard, Expected);

	PlatformFileManager = SavedPlatform;
	GlobalFileManager = SavedGlobal;
	GlobalConfigCache = SavedCache;
	EngineStarted = SavedStarted;
	GameLanguage = SavedLanguage;
}

// The progress block is centred on (320, 240) whatever the canvas; the
// message of the day is counted always and drawn only in a network game;
// the lines fade over ProgressFadeTime.
TEST_F(HUDBaseTest, ProgressLinesAreCentredOnTheLayout)
{
	AGameReplicationInfo* Replication = Spawn<AGameReplicationInfo>("Replication");
	ASSERT_NE(Replication, nullptr);
	Viewer->GameReplicationInfo = Replication;
	Viewer->ProgressMessages[0] = "AB";
	Viewer->ProgressMessages[2] = "ABCD";
	Viewer->ProgressColours[0] = FColor(1, 2, 3, 4);
	Viewer->ProgressColours[2] = FColor(5, 6, 7, 8);
	Replication->MOTDLine1 = "M";
	Replication->MOTDLine3 = "MM";
	HUD->MOTDColour = FColor(9, 9, 9, 9);
	HUD->ProgressFadeTime = 2.f;
	Viewer->ProgressEndTime = 10.5f;

	// Four lines of 10: the first at 240 - 20; half a second left of two
	// fades to 63.
	Info->NetMode = 0;
	HUD->DisplayProgressMessages(Canvas);
	EXPECT_EQ(Canvas->DrawStyle, 5);
	std::vector<FHudBaseLine> Lines = DrawnLines();
	ASSERT_EQ(Lines.size(), 2u);
	EXPECT_EQ(Lines[0].X, 314);
	EXPECT_EQ(Lines[0].Y, 220);
	EXPECT_EQ(Lines[0].Glyphs, 2);
	EXPECT_EQ(Lines[0].Colour, FColor(1, 2, 3, 63));
	EXPECT_EQ(Lines[1].X, 308);
	EXPECT_EQ(Lines[1].Y, 230);
	EXPECT_EQ(Lines[1].Colour, FColor(5, 6, 7, 63));

	Info->NetMode = 2;
	HUD->ProgressFadeTime = 0.f;
	HUD->DisplayProgressMessages(Canvas);
	Lines = DrawnLines();
	ASSERT_EQ(Lines.size(), 4u);
	EXPECT_EQ(Lines[0].Colour.A, 255);
	EXPECT_EQ(Lines[2].X, 317);
	EXPECT_EQ(Lines[2].Y, 240);
	EXPECT_EQ(Lines[2].Colour, FColor(9, 9, 9, 255));
	EXPECT_EQ(Lines[3].X, 314);
	EXPECT_EQ(Lines[3].Y, 250);

	// The playing HUD draws the block twice, the hidden one once; past the
	// end time not at all.
	const struct
	{
		DWORD Flags;
		FLOAT EndTime;
		INT Times;
	} Cases[] = {{0, 10.5f, 2}, {AHUD::bHideHUD, 10.5f, 1}, {0, 10.f, 0}};
	for (const auto& C : Cases)
	{
		ResetFrame();
		HUD->HUDFlags = C.Flags;
		Viewer->ProgressEndTime = C.EndTime;
		HUD->DrawHUD(Canvas);
		INT Times = 0;
		for (const FHudBaseLine& L : DrawnLines())
			if (L.Y == 220)
				Times += L.Glyphs / 2;
		EXPECT_EQ(Times, C.Times) << C.Flags << " " << C.EndTime;
	}
}

// Messages stack upwards from one line and a pixel above the anchor; an
// expired one is removed, one a frame, and those after it move up to be
// drawn from the next frame.
TEST_F(HUDBaseTest, ExpiredMessagesLeaveOneAFrame)
{
	// Anchor: 0.1 and 0.9 of 480 x 272 at scale 0.95 about the centre.
	HUD->MessageOffsetX = 0.1f;
	HUD->MessageOffsetY = 0.9f;
	HUD->MessageCount = 3;
	const char* Texts[3] = {"AB", "CD", "EF"};
	const FLOAT Ends[3] = {20.f, 5.f, 10.f};
	for (INT i = 0; i < 3; i++)
	{
		HUD->Messages[i].Text = Texts[i];
		HUD->Messages[i].Colour = FColor((BYTE)(i + 1), 0, 0, 255);
		HUD->Messages[i].EndTime = Ends[i];
		HUD->Messages[i].MessageData = 100 + i;
	}
	HUD->DrawMessages(Canvas);
	EXPECT_EQ(Canvas->CurrentFont, Font);
	std::vector<FHudBaseLine> Lines = DrawnLines();
	ASSERT_EQ(Lines.size(), 1u);
	EXPECT_EQ(Lines[0].X, 57);
	EXPECT_EQ(Lines[0].Y, 218);
	EXPECT_EQ(Lines[0].Colour, FColor(1, 0, 0, 255));
	EXPECT_STREQ(*HUD->Messages[1].Text, "EF");
	EXPECT_EQ(HUD->Messages[1].MessageData, 102);
	EXPECT_EQ(HUD->Messages[2].Text.Len(), 0);

	// The next frame: both, the one ending now included.
	HUD->DrawMessages(Canvas);
	Lines = DrawnLines();
	ASSERT_EQ(Lines.size(), 2u);
	EXPECT_EQ(Lines[0].Y, 208);
	EXPECT_EQ(Lines[1].Y, 218);
	EXPECT_EQ(Lines[1].Colour, FColor(3, 0, 0, 255));

	// No count draws and removes nothing; a count past eight reads as
	// eight.
	HUD->MessageCount = 0;
	HUD->Messages[0].EndTime = 1.f;
	HUD->DrawMessages(Canvas);
	EXPECT_TRUE(DrawnLines().empty());
	EXPECT_STREQ(*HUD->Messages[0].Text, "AB");
	HUD->MessageCount = 12;
	HUD->DrawMessages(Canvas);
	EXPECT_STREQ(*HUD->Messages[0].Text, "EF");
	EXPECT_EQ(HUD->Messages[1].Text.Len(), 0);
	EXPECT_EQ(HUD->Messages[7].Text.Len(), 0);
}
