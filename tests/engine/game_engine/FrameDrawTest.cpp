// The game engine's frames: the draw's gates, the black screen, the frame
// kept for the next draw, the precache frames, the near clip of cinematic
// and zoomed frames, the loading frames, the connecting dots, the progress
// lines handed to the player's scripts, the client's tick rate cap, the
// server's package map and the capture notices. A client, a viewport and a
// render device of the test record what reaches them.
#include "core/base/CoreGlobals.h"
#include "core/config/Localize.h"
#include "core/containers/CString.h"
#include "core/object/CoreStartup.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "core/package/LinkerLoad.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/HUD.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/ConstantMaterials.h"
#include "engine/render/NullRenderInterface.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneNode.h"
#include "platform/Display.h"
#include "platform/MemoryMap.h"
#include "tests/engine/game_engine/GameEngineFixture.h"
#include "tests/support/PackageFixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
	// What reached the test's client, viewport, device and scripts, in order.
	std::vector<std::string> FrameDrawLog;
	// Appending keeps calls from different objects in one sequence, so a test can check order
	// across viewport, device, audio and script, such as a present that comes before a lock.
	void FrameDrawNote(const std::string& Line) { FrameDrawLog.push_back(Line); }
}

// The render interface of the test's device: records the clears, the
// precache modes and the materials, and at each clear the near clip and
// eye of the scene node being drawn.
class FFrameDrawTestInterface : public FNullRenderInterface
{
public:
	// Set by the device's Lock and null before the first one. Clear and SetPrecacheMode both test
	// it, because a clear can arrive ahead of a lock, as the loading screen's does.
	UViewport* Viewport = nullptr;
	// Holds the value from the latest clear made under a camera scene node. A clear without such a
	// node leaves it as it was, so a test reads it after the frame has ended.
	FLOAT NodeNearClip = 0.f;
	FVector NodeOrigin;
	void Clear(UBOOL ClearColor, DWORD Color, UBOOL ClearDepth) override
	{
		char Line[64];
		// The colour is eight hex digits between two flags: "clear 1 FF000000 1" clears colour to
		// opaque black and depth too. The longest possible line is 38 characters, well inside the
		// buffer.
		snprintf(Line, sizeof(Line), "clear %d %08X %d", (int)ClearColor, (unsigned)Color, (int)ClearDepth);
		FrameDrawNote(Line);
		// The clear is already noted by now, so one made outside a scene node still appears in the
		// log and merely skips the camera values.
		if (FSceneNode* Node = Viewport ? (FSceneNode*)Viewport->CurrentSceneNode : nullptr)
			if (FCameraSceneNode* Camera = Node->AsCameraSceneNode())
			{
				NodeNearClip = Camera->NearClip;
				NodeOrigin = FVector(Camera->ViewOrigin.X, Camera->ViewOrigin.Y, Camera->ViewOrigin.Z);
			}
	}
	void SetPrecacheMode(INT Mode) override;
	// Material must not be null, since its name is read. The lines follow the order in which the
	// materials are set.
	void SetMaterial(UMaterial* Material) override { FrameDrawNote(std::string("material ") + ((UObject*)Material)->GetName()); }
};

// The device: locks (unless told not to), unlocks and presents, each
// recorded; a lock may run a hook (to enter the engine again).
class UFrameDrawTestDevice : public URenderDevice
{
	DECLARE_CLASS(UFrameDrawTestDevice, URenderDevice, UObject)
public:
	// Static, so a test can set it without the device object. The value outlives a test, which is
	// why SetUp puts it back.
	static inline bool LockFails = false;
	// Runs inside Lock, before the result is returned. A hook that enters the engine again should
	// clear this pointer first, or a nested lock would run the hook once more.
	static inline void (*OnLock)() = nullptr;
	// One interface shared by all devices of this class, so a test can read the recorded near clip
	// and eye without going through the viewport.
	static inline FFrameDrawTestInterface Interface;
	UFrameDrawTestDevice() {}
	UBOOL Init() override { return 1; }
	// The attempt is noted before its outcome is known, so a failed lock also leaves "lock" in the
	// log. The viewport is handed to the interface before the hook runs, and a null result tells
	// the engine that there is nothing to draw into.
	FRenderInterface* Lock(UObject* Viewport, BYTE*, INT*) override
	{
		FrameDrawNote("lock");
		Interface.Viewport = (UViewport*)Viewport;
		if (OnLock)
			OnLock();
		return LockFails ? nullptr : &Interface;
	}
	void Unlock(FRenderInterface*) override { FrameDrawNote("unlock"); }
	void Present(UObject*) override { FrameDrawNote("present"); }
};
IMPLEMENT_CLASS(UFrameDrawTestDevice, "EngineTest", "FrameDrawTestDevice", 0)

// The audio subsystem: its listener updates, with the node's eye.
class UFrameDrawTestAudio : public UAudioSubsystem
{
	DECLARE_CLASS(UFrameDrawTestAudio, UAudioSubsystem, UObject)
public:
	UFrameDrawTestAudio() {}
	// The eye's X is cut to a whole number, so a camera at X 64 gives "listener 64". A null node
	// is accepted and gives "listener none".
	void Update(FSceneNode* SceneNode) override
	{
		FrameDrawNote(SceneNode ? "listener " + std::to_string((INT)SceneNode->ViewOrigin.X) : std::string("listener none"));
	}
};
IMPLEMENT_CLASS(UFrameDrawTestAudio, "EngineTest", "FrameDrawTestAudio", 0)

// The client and its viewport: the platform's answers are set by the test
// and the capture-released hook is recorded.
class UFrameDrawTestClient : public UClient
{
	DECLARE_CLASS(UFrameDrawTestClient, UClient, UObject)
public:
	UFrameDrawTestClient() {}
};
IMPLEMENT_CLASS(UFrameDrawTestClient, "EngineTest", "FrameDrawTestClient", 0)

class UFrameDrawTestViewport : public UViewport
{
	DECLARE_CLASS(UFrameDrawTestViewport, UViewport, UFrameDrawTestClient)
public:
	static inline UBOOL Fullscreen = 0;
	UFrameDrawTestViewport() {}
	UBOOL IsFullscreen() override { return Fullscreen; }
	void CaptureReleased(INT A, INT B, INT C) override
	{
		// The three arguments are written without separators: 1, 1 and 1 read "released 111".
		FrameDrawNote("released " + std::to_string(A) + std::to_string(B) + std::to_string(C));
	}
};
IMPLEMENT_CLASS(UFrameDrawTestViewport, "EngineTest", "FrameDrawTestViewport", 0)

// The launcher's answers, as the test sets them.
struct FFrameDrawTestHost : public FGameEngineHostLink
{
	static inline UBOOL Allowed = 1;
	static inline UBOOL HasCache = 1;
	UBOOL DrawingAllowed() override { return Allowed; }
	UBOOL HasDisplayListCache() override { return HasCache; }
};
FFrameDrawTestHost FrameDrawTestHost;

// Reads the activity and the precaching flag at the moment of the call. The engine puts both back
// before the draw returns, so a check after the frame could not see them. Without a viewport or
// player the activity reads -1.
void FFrameDrawTestInterface::SetPrecacheMode(INT Mode)
{
	ALevelInfo* Info = Viewport && Viewport->Actor ? Viewport->Actor->Level : nullptr;
	FrameDrawNote("precache " + std::to_string(Mode) + " activity " + std::to_string(Info ? Info->EngineStatus : -1) + " precaching " +
		std::to_string(Viewport ? Viewport->bPrecaching : 0));
}

namespace
{
	// RecordDrawEvent(name Event): notes "Self Event".
	constexpr INT NATIVE_FrameDrawRecordEvent = 4010;

	DWORD execFrameDrawRecordEvent(UObject* Self, FFrame& Stack, void*)
	{
		// The native takes its operands from the calling script's code: the name first, then the
		// end-of-parameters mark. Leaving either unread would make the script go on from the wrong
		// place.
		const FName Event = Stack.ReadNameParm();
		Stack.SkipEndOfParms();
		FrameDrawNote(std::string(Self->GetName()) + " " + Event.ToText());
		return NR_NoValue;
	}

	// Gives Class a script event whose body passes its own name to the recording native. When the
	// engine fires FillPrecacheMaterialsArray on LevelInfo0, the log gains "LevelInfo0
	// FillPrecacheMaterialsArray". The native must be registered before the event runs.
	void AddFrameDrawEventRecorder(UClass* Class, const TCHAR* Event)
	{
		UFunction* F = MakeFunction(Class, Event, FF_Event);
		FScriptAssembler Code;
		Code.Native(NATIVE_FrameDrawRecordEvent).NameConst(Event).EndParms();
		Code.ReturnNothing();
		Code.Byte(0x53);
		LinkFunction(F);
		Code.InstallInto(F);
	}

	// The player's two progress events as the game's script has them: the
	// line's text and colour stored, the time stored.
	void AddFrameDrawProgressScript(UClass* Class)
	{
		// The fields belong to the native controller class, so they are looked up there by name
		// and not on the script class that receives the events.
		UClass* Controller = APlayerController::GetClassObject();
		UProperty* Messages = FindField<UProperty>(Controller, "ProgressMessages");
		UStructProperty* Colours = FindField<UStructProperty>(Controller, "ProgressColours");
		UProperty* EndTime = FindField<UProperty>(Controller, "ProgressEndTime");
		// A fatal assertion returns from this function alone, so SetUp wraps the call in
		// ASSERT_NO_FATAL_FAILURE to stop as well.
		ASSERT_TRUE(Messages && Colours && EndTime);
		{
			UFunction* F = MakeFunction(Class, "SetProgressMessage", FF_Event);
			// The parameters are declared in the order index, text, colour. The event's caller
			// fills them by that layout, so order and types must stay as they are.
			UProperty* Line = AddParm<UIntProperty>(F, "Index");
			UProperty* Text = AddParm<UStrProperty>(F, "S");
			UProperty* Colour = AddStructProperty(F, "C", Colours->StructType, PF_Parm);
			LinkFunction(F);
			FScriptAssembler Code;
			// The destination comes before the value: Let, then the array element with its index
			// and array, then the text. It reads as ProgressMessages[Index] = S.
			Code.Token(Tok::Let).Token(Tok::ArrayElement).Local(Line).Instance(Messages).Local(Text);
			Code.Token(Tok::Let).Token(Tok::ArrayElement).Local(Line).Instance(Colours).Local(Colour);
			Code.ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(F);
		}
		{
			UFunction* F = MakeFunction(Class, "SetProgressTime", FF_Event);
			UProperty* Time = AddParm<UFloatProperty>(F, "T");
			LinkFunction(F);
			FScriptAssembler Code;
			// T is stored as it comes, without adding the level's time, so the tests can compare
			// ProgressEndTime with the very seconds that were sent.
			Code.Token(Tok::Let).Instance(EndTime).Local(Time);
			Code.ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(F);
		}
	}

	// A client's network: its driver's server connection (the driver
	// itself stands for it, or Connection when set) in State, and a
	// master package map.
	class FFrameDrawNetLink : public FNetDriverLink
	{
	public:
		// The tests take 3 as an open connection, for which a joined client waits, and 2 as one
		// still being opened.
		INT State = 3;
		UObject* Connection = nullptr;
		UPackageMap* MasterMap = nullptr;
		// With Connection null, a level without a driver has no server connection either. With
		// Connection set, even a null driver gets one, so the tick rate case without a driver
		// depends on the engine looking at the driver itself.
		UObject* GetServerConnection(UObject* Driver) override { return Connection ? Connection : Driver; }
		INT GetConnectionState(UObject*) override { return State; }
		UPackageMap* GetMasterPackageMap(UObject*) override { return MasterMap; }
	};

	class FrameDrawTest : public GameEngineFixture
	{
	protected:
		UPackage* Map = nullptr;
		ULevel* Level = nullptr;
		ALevelInfo* Info = nullptr;
		APlayerController* Player = nullptr;
		UFrameDrawTestClient* Client = nullptr;
		UFrameDrawTestViewport* Viewport = nullptr;
		UFrameDrawTestDevice* Device = nullptr;
		UClass* HudClass = nullptr;
		FFrameDrawNetLink Net;
		// Taken when the fixture is constructed, before SetUp chooses the online build, so
		// TearDown can put back what was there.
		EBuildConfig SavedBuild = BuildConfig;

		// Package files the engine starts with.
		std::vector<std::pair<std::string, std::string>> StartFiles;

		void SetUp() override
		{
			// StartFiles is read here, so a derived fixture must fill it in its constructor; its
			// test body would be too late.
			ASSERT_NO_FATAL_FAILURE(StartGameEngine(StartFiles));
			// The viewport's canvas and input object, named by the system
			// ini of a started core.
			UseViewportClassesFromIni();
			RegisterNative(NATIVE_FrameDrawRecordEvent, &execFrameDrawRecordEvent);
			// The log is global and still holds the lines of the test before. It is emptied after
			// the engine has started, so start-up calls do not count either.
			FrameDrawLog.clear();
			FFrameDrawTestHost::Allowed = FFrameDrawTestHost::HasCache = 1;
			SetGameEngineHostLink(&FrameDrawTestHost);
			UFrameDrawTestViewport::Fullscreen = 0;
			UFrameDrawTestDevice::LockFails = false;
			UFrameDrawTestDevice::OnLock = nullptr;
			BuildConfig = BUILD_Online;
			EngineRunning = 1;
			MenuMapMode = 0;

			Map = UObject::CreatePackage(nullptr, "DrawMap");
			UClass* InfoClass = MakeScriptClass(Map, "DrawTestInfo", ALevelInfo::GetClassObject());
			AddFrameDrawEventRecorder(InfoClass, "FillPrecacheMaterialsArray");
			AddFrameDrawEventRecorder(InfoClass, "FillPrecacheStaticMeshesArray");
			FinishScriptClass(InfoClass);
			UClass* PlayerClass = MakeScriptClass(Map, "DrawTestPlayer", APlayerController::GetClassObject());
			ASSERT_NO_FATAL_FAILURE(AddFrameDrawProgressScript(PlayerClass));
			FinishScriptClass(PlayerClass);
			HudClass = MakeScriptClass(Map, "DrawTestHud", AHUD::GetClassObject());
			AddFrameDrawEventRecorder(HudClass, "ShowUpgradeMenu");
			FinishScriptClass(HudClass);

			Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("MyLevel"), 0);
			// The level info has to be the first actor added. Info is still null then, so Add
			// makes the actor its own Level, and it takes index 0 of the actor list, where Unreal
			// levels keep their level info; the brush follows at index 1.
			Info = (ALevelInfo*)Add(InfoClass, "LevelInfo0");
			Info->LevelFlags |= ALevelInfo::bBegunPlay;
			Add(AActor::GetClassObject(), "Brush0");
			Level->Engine = Engine;
			Engine->CurrentLevel = Level;
			Player = (APlayerController*)Add(PlayerClass, "Viewer");
			// A field of view of 90 counts as not zoomed, so frames use the normal near clip
			// unless a test lowers it.
			Player->CurrentFOV = 90.f;

			Client = (UFrameDrawTestClient*)AttachClient(UFrameDrawTestClient::GetClassObject(), "DrawClient");
			// The client is the outer object because the viewport class is declared to live within
			// a UFrameDrawTestClient.
			Viewport = (UFrameDrawTestViewport*)UObject::ConstructObject(UFrameDrawTestViewport::GetClassObject(), Client, FName("DrawViewport"), 0);
			Device = (UFrameDrawTestDevice*)UObject::ConstructObject(UFrameDrawTestDevice::GetClassObject(), Viewport, FName("DrawDevice"), 0);
			Viewport->RenderDevice = Device;
			// Viewport and player point at each other, and both links must be set. Tests that
			// clear Viewport->Actor take away the engine's way to the player while the Player
			// variable still reaches the object.
			Viewport->Actor = Player;
			Player->Player = Viewport;
			SetNetDriverLink(&Net);
		}
		void TearDown() override
		{
			// The links are withdrawn before the fixture goes away: Net is a member of it, and an
			// installed pointer would outlive the object. The globals below would otherwise carry
			// over into the next test.
			SetGameEngineHostLink(nullptr);
			SetNetDriverLink(nullptr);
			SetClientLink(nullptr);
			EngineRunning = 0;
			MenuMapMode = 0;
			LevelLoadingFlag = 0;
			LoadingFrameBusy = 0;
			RenderNearClip = 40.f;
			BuildConfig = SavedBuild;
			UFrameDrawTestDevice::OnLock = nullptr;
			PlatformDisplayReset();
			GameEngineFixture::TearDown();
		}
		AActor* Add(UClass* Class, const TCHAR* Name)
		{
			AActor* A = (AActor*)UObject::ConstructObject(Class, Map, FName(Name, FNAME_Add), 0);
			// While Info is null the actor being added is taken to be the level info itself; later
			// actors refer to that one.
			A->Level = Info ? Info : (ALevelInfo*)A;
			A->OwningLevel = Level;
			Level->Actors.AddItem(A);
			return A;
		}
		void DrawFrame(UBOOL Blit = 1) { Engine->Draw(Viewport, Blit, nullptr, nullptr); }
		// Compares whole lines, so counting "lock" does not pick up "unlock".
		INT Count(const std::string& Line) const
		{
			INT N = 0;
			for (const std::string& L : FrameDrawLog)
				N += L == Line;
			return N;
		}
		// Each line ends in a semicolon, the last one too, and an empty log gives an empty text.
		std::string Joined() const
		{
			std::string Out;
			for (const std::string& L : FrameDrawLog)
				Out += L + ";";
			return Out;
		}
	};
}

TEST_F(FrameDrawTest, GatesSkipTheFrame)
{
	const struct
	{
		// The first row opens all three gates and each later row closes a single one, so a frame
		// that is drawn by mistake points to its gate.
		UBOOL Running, Allowed, Cache;
		bool Draws;
	} Cases[] = {
		{1, 1, 1, true},
		{0, 1, 1, false},
		{1, 0, 1, false},
		{1, 1, 0, false},
	};
	for (const auto& C : Cases)
	{
		FrameDrawLog.clear();
		EngineRunning = C.Running;
		FFrameDrawTestHost::Allowed = C.Allowed;
		FFrameDrawTestHost::HasCache = C.Cache;
		DrawFrame();
		EXPECT_EQ(Count("lock"), C.Draws ? 1 : 0) << C.Running << C.Allowed << C.Cache;
	}

	// A viewport that no player looks through has no camera to draw from.
	FrameDrawLog.clear();
	Viewport->Actor = nullptr;
	DrawFrame();
	EXPECT_TRUE(FrameDrawLog.empty()) << Joined();
}

TEST_F(FrameDrawTest, JoinedClientWaitsForTheServersLevel)
{
	// The engine's current level is the server's, not yet the one the
	// player looks at.
	ULevel* Server = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("ServerLevel"), 0);
	// The level stands in for its own driver. The test's network link hands the driver back as the
	// connection, so any object that is not null makes this a joined client.
	Server->NetDriver = Server;
	Engine->CurrentLevel = Server;
	DrawFrame();
	EXPECT_EQ(Count("lock"), 0);

	// The log is not cleared between the steps, so the expected count grows by one with each frame
	// that is drawn: 0, 1, 2, 3.
	LevelLoadingFlag = 1;
	DrawFrame();
	EXPECT_EQ(Count("lock"), 1) << "a level being loaded draws";
	LevelLoadingFlag = 0;
	Net.State = 2;
	DrawFrame();
	EXPECT_EQ(Count("lock"), 2) << "a connection not yet open draws";
	// Back to the state that made the first draw wait, so that the build alone explains the frame
	// drawn next.
	Net.State = 3;
	BuildConfig = BUILD_Offline;
	DrawFrame();
	EXPECT_EQ(Count("lock"), 3) << "the offline build never waits";
}

TEST_F(FrameDrawTest, FadeStateTenBlanksBothDisplayBuffersWithoutDrawing)
{
	// Bytes in one display buffer, and so the offset of the second. At 512 pixels a line and two
	// bytes a pixel, 0x44000 bytes (278528) make 272 lines.
	constexpr DWORD Second = 0x44000;
	BYTE* Edram = (BYTE*)PlatformPtr(EDRAM_BASE);
	const struct
	{
		bool Network, MenuMap, Blanks;
	} Cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
	for (const auto& C : Cases)
	{
		FrameDrawLog.clear();
		// The display shows the second buffer, so blanking just the visible one would leave the
		// first filled and fail the check.
		ASSERT_EQ(PlatformDisplaySetFrameBuf(EDRAM_BASE + Second, 512, DISPLAY_PSM_5650), DISPLAY_OK);
		// A fill that is not zero, so a zero read back later must have been written by the draw.
		memset(Edram, 0x5A, 2 * Second);
		Info->FadeState = 10;
		// The flag is replaced and not merely added, or the network row would leave it set for the
		// menu map row.
		Info->LevelFlags = (Info->LevelFlags & ~ALevelInfo::bNetworkGame) | (C.Network ? ALevelInfo::bNetworkGame : 0);
		MenuMapMode = C.MenuMap ? 1 : 0;
		DrawFrame();
		// The first and last byte of each buffer are sampled: offsets 0 and 0x43FFF, then 0x44000
		// and 0x87FFF. A clear that is too short or starts too late shows up here.
		const bool FirstBlank = Edram[0] == 0 && Edram[Second - 1] == 0;
		const bool SecondBlank = Edram[Second] == 0 && Edram[2 * Second - 1] == 0;
		EXPECT_EQ(FirstBlank && SecondBlank, C.Blanks) << C.Network << C.MenuMap;
		EXPECT_EQ(Count("lock"), C.Blanks ? 0 : 1) << C.Network << C.MenuMap;
	}

	// A display that shows nothing from graphics memory is black already.
	PlatformDisplayReset();
	FrameDrawLog.clear();
	// The last row left menu map mode on, which would turn the black screen off. The fade state is
	// still 10, so this draw takes the blanking path and finds no buffer to blank.
	MenuMapMode = 0;
	Info->LevelFlags &= ~ALevelInfo::bNetworkGame;
	memset(Edram, 0x5A, 16);
	DrawFrame();
	EXPECT_EQ(Edram[0], 0x5A);
	EXPECT_TRUE(FrameDrawLog.empty());
}

TEST_F(FrameDrawTest, BlitFrameIsPresentedByTheNextDraw)
{
	DrawFrame(1);
	EXPECT_EQ(Count("present"), 0) << "not by the draw that made it";
	// The flag marks a frame that waits to be shown. The next draw presents it before it locks,
	// then sets the flag anew from its own Blit.
	EXPECT_TRUE(Viewport->bPresented);
	DrawFrame(0);
	EXPECT_EQ(Count("present"), 1);
	EXPECT_FALSE(Viewport->bPresented);
	// The draw before had no blit and left nothing waiting, so the count of presents stays at 1.
	DrawFrame(1);
	EXPECT_EQ(Count("present"), 1) << "a frame without blit is never presented";
	EXPECT_EQ(Count("clear 1 FF000000 1"), 3) << "each frame clears to opaque black";

	// The listener follows the frame's camera.
	FrameDrawLog.clear();
	// The draw above did blit, so the log of the next one opens with that frame's "present". The
	// eye at X 64 turns up in the listener's line.
	Player->Location = FVector(64.f, 0.f, 0.f);
	Engine->Audio = (UAudioSubsystem*)UObject::ConstructObject(UFrameDrawTestAudio::GetClassObject(), UObject::GetTransientPackage(), FName("DrawAudio"), 0);
	DrawFrame(0);
	// The world render of the view (in zone 0) clears its colour first.
	EXPECT_EQ(Joined(), "present;lock;clear 1 FF000000 1;listener 64;clear 1 00000000 0;unlock;");
	Engine->Audio = nullptr;

	// The loading screen clears the depth and shows its frame at once.
	FrameDrawLog.clear();
	Engine->DrawLoadingScreen();
	// The frame before was drawn without blit, so no present comes first. The single one at the
	// end belongs to the loading screen's own frame.
	EXPECT_EQ(Joined(), "clear 0 00000000 1;lock;clear 1 FF000000 1;clear 1 00000000 0;unlock;present;");

	// A failed lock skips the frame and keeps the activity.
	FrameDrawLog.clear();
	UFrameDrawTestDevice::LockFails = true;
	// A value other than 0, so an activity reset by the skipped frame would be noticed.
	Info->EngineStatus = 2;
	DrawFrame(1);
	EXPECT_EQ(Joined(), "lock;");
	EXPECT_EQ(Info->EngineStatus, 2);
}

TEST_F(FrameDrawTest, PrecacheFramesRunOncePerRequest)
{
	UConstantColor* Red = (UConstantColor*)UObject::ConstructObject(UConstantColor::GetClassObject(), Map, FName("Red"), 0);
	UConstantColor* Blue = (UConstantColor*)UObject::ConstructObject(UConstantColor::GetClassObject(), Map, FName("Blue"), 0);
	Info->PrecacheMaterialList.AddItem(Red);
	Info->PrecacheMaterialList.AddItem(Blue);
	Info->EngineStatus = 1;
	// Pretends that an earlier frame is waiting. The precache draw has to drop it, so the log may
	// hold no present and the flag must end at 0.
	Viewport->bPresented = 1;
	Device->PrecacheRequested = 1;
	DrawFrame(1);
	// The script events come first, as they may add to the lists; here they just record, so Red
	// and Blue are all there is. Mode 0 and mode 1 each get their own lock and unlock, and the
	// materials are set in mode 1. The activity reads 4 in both passes although it was 1 before
	// the draw.
	EXPECT_EQ(Joined(),
		"LevelInfo0 FillPrecacheMaterialsArray;LevelInfo0 FillPrecacheStaticMeshesArray;"
		"lock;precache 0 activity 4 precaching 1;clear 1 00000000 0;unlock;"
		"lock;precache 1 activity 4 precaching 1;clear 1 00000000 0;material Red;material Blue;unlock;")
		<< "no present of the kept frame, no frame clear (the world render's own clear only)";
	EXPECT_EQ(Info->PrecacheMaterialList.Num, 0);
	EXPECT_TRUE(Level->bPrecacheDone);
	EXPECT_FALSE(Device->PrecacheRequested);
	EXPECT_FALSE(Viewport->bPrecaching);
	EXPECT_FALSE(Viewport->bPresented);
	EXPECT_EQ(Info->EngineStatus, 1) << "the activity is put back";

	FrameDrawLog.clear();
	// The precache draw was asked to blit as well but kept no frame, so this draw has nothing to
	// present.
	DrawFrame(1);
	EXPECT_EQ(Joined(), "lock;clear 1 FF000000 1;clear 1 00000000 0;unlock;") << "the next frame is a normal one";
}

TEST_F(FrameDrawTest, NearClipChangesForOneFrame)
{
	const struct
	{
		// Forward is the near clip in use less the normal 40, and applies when the view is zoomed:
		// 90 - 40 = 50, or 100 - 40 = 60 when cinematic as well. Cinematic alone moves the clip
		// but not the camera. A ZoomNearClip of 0 counts as none.
		FLOAT FieldOfView;
		FLOAT ZoomNearClip;
		INT Cinematic;
		FLOAT Near;
		FLOAT Forward;
	} Cases[] = {
		{90.f, 90.f, 0, 40.f, 0.f},
		{5.f, 90.f, 0, 90.f, 50.f},  // zoomed: the level's near clip, the camera moved on
		{5.f, 0.f, 0, 40.f, 0.f},    // zoomed without one
		{90.f, 90.f, 1, 100.f, 0.f}, // cinematic
		{5.f, 0.f, 1, 100.f, 60.f},  // both
	};
	Player->Location = FVector(100.f, 200.f, 300.f);
	// A zero rotation looks along +X, so moving the camera forward changes X and must leave Y at
	// 200.
	Player->Rotation = FRotator(0, 0, 0);
	for (const auto& C : Cases)
	{
		Player->CurrentFOV = C.FieldOfView;
		Info->ZoomNearClip = C.ZoomNearClip;
		Viewport->bCinematic = C.Cinematic;
		DrawFrame();
		FFrameDrawTestInterface& RI = UFrameDrawTestDevice::Interface;
		EXPECT_FLOAT_EQ(RI.NodeNearClip, C.Near) << C.FieldOfView << " " << C.Cinematic;
		EXPECT_NEAR(RI.NodeOrigin.X, 100.f + C.Forward, 1e-3f) << C.FieldOfView << " " << C.Cinematic;
		EXPECT_NEAR(RI.NodeOrigin.Y, 200.f, 1e-3f);
		EXPECT_NEAR(Viewport->FrameCameraLocation.X, 100.f + C.Forward, 1e-3f);
		// The clip is a global that later frames read. Left at 90 or 100, it would also spoil the
		// rows that follow.
		EXPECT_FLOAT_EQ(RenderNearClip, 40.f) << "put back after the frame";
	}
}

TEST_F(FrameDrawTest, LoadingStepsDrawCountAndRunTheClock)
{
	// The entry player is seated in an empty viewport.
	Viewport->Actor = nullptr;
	Engine->EntryPlayerController = Player;
	Player->Player = nullptr;
	// A negative total stands for no loading data: the step still seats the player but neither
	// draws nor counts.
	Engine->LoadingStepTotal = -1;
	Engine->StepLoadingFrame();
	EXPECT_EQ(Viewport->Actor, Player);
	EXPECT_EQ(Player->Player, Viewport);
	EXPECT_EQ(Player->ShowFlags, 0x33C6844Du);
	EXPECT_EQ(Count("lock"), 0) << "without loading data nothing is drawn";
	EXPECT_EQ(Engine->LoadingStepCount, 0);

	Engine->LoadingStepTotal = 40;
	for (INT i = 0; i < 10; i++)
		Engine->StepLoadingFrame();
	EXPECT_EQ(Count("lock"), 10);
	EXPECT_EQ(Count("present"), 10) << "each step's frame is shown at once";
	EXPECT_EQ(Engine->LoadingStepCount, 10);
	// The clock runs through two seconds over the whole load: 10 of 40 steps give 10 / 40 * 2 =
	// 0.5.
	EXPECT_FLOAT_EQ(Info->TimeSeconds, 0.5f);

	// A step entered from inside its own drawing counts without drawing.
	static UGameEngine* Reentered;
	// A lambda that captures nothing is needed for the plain function pointer OnLock, so the
	// engine is passed to it through a static.
	Reentered = Engine;
	UFrameDrawTestDevice::OnLock = [] {
		// The hook removes itself before it enters the engine, so it runs once at most.
		UFrameDrawTestDevice::OnLock = nullptr;
		Reentered->StepLoadingFrame();
	};
	FrameDrawLog.clear();
	Engine->StepLoadingFrame();
	EXPECT_EQ(Count("lock"), 1);
	// The outer step and the one inside it both count, 10 + 2 = 12, while one lock shows that only
	// the outer step drew.
	EXPECT_EQ(Engine->LoadingStepCount, 12);
	EXPECT_FALSE(LoadingFrameBusy);

	// A total of 0 leaves the clock alone.
	Engine->LoadingStepTotal = 0;
	Engine->StepLoadingFrame();
	// The step with total 0 leaves the value of the step before: 12 / 40 * 2 = 0.6 seconds.
	EXPECT_FLOAT_EQ(Info->TimeSeconds, 12.f / 40.f * 2.f);
}

TEST_F(FrameDrawTest, ProgressLinesReachThePlayersScript)
{
	Engine->SetProgress("Saving", "Checkpoint", 4.f);
	EXPECT_STREQ(*Player->ProgressMessages[0], "Saving");
	EXPECT_STREQ(*Player->ProgressMessages[1], "Checkpoint");
	for (INT Line = 0; Line < 2; Line++)
	{
		const FColor& C = Player->ProgressColours[Line];
		EXPECT_TRUE(C.R == 255 && C.G == 255 && C.B == 255 && C.A == 255) << Line;
	}
	EXPECT_FLOAT_EQ(Player->ProgressEndTime, 4.f);
	EXPECT_TRUE(FrameDrawLog.empty()) << "no upgrade menu";

	// -1 seconds opens the HUD's upgrade menu and still sets both lines.
	Player->HUD = Add(HudClass, "Hud0");
	Engine->SetProgress("Upgrade", "Rifle", -1.f);
	EXPECT_EQ(Joined(), "Hud0 ShowUpgradeMenu;");
	EXPECT_STREQ(*Player->ProgressMessages[0], "Upgrade");
	EXPECT_STREQ(*Player->ProgressMessages[1], "Rifle");
	EXPECT_FLOAT_EQ(Player->ProgressEndTime, -1.f);

	// Without a player nothing is sent.
	Viewport->Actor = nullptr;
	Engine->SetProgress("Lost", "", 1.f);
	// The controller object still exists and keeps its old text, which shows that the engine
	// reaches the player through the viewport's Actor.
	EXPECT_STREQ(*Player->ProgressMessages[0], "Upgrade");
}

TEST_F(FrameDrawTest, ConnectingDotsGrowEveryThirtyCalls)
{
	ULevel* Pending = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), UObject::GetTransientPackage(), FName("DrawPending"), 0);
	Pending->URL.Map = "Harbour";
	Engine->PendingLevel = Pending;
	// Differs from the 60 checked below, so that check proves the calls sent a time of their own.
	Player->ProgressEndTime = 100.f;
	const struct
	{
		// Calls is a running total. The count restarts after 180 calls, and within a round the
		// dots are count / 30 + 1: 59 gives 2, 150 gives 6, and 180 gives 7 for that one call.
		// Call 181 is count 1 of the next round, so one dot, and 210 is count 30, so two.
		INT Calls;
		INT Dots;
	} Steps[] = {{1, 1}, {29, 1}, {30, 2}, {59, 2}, {60, 3}, {150, 6}, {180, 7}, {181, 1}, {209, 1}, {210, 2}};
	INT Done = 0;
	for (const auto& S : Steps)
	{
		while (Done < S.Calls)
		{
			Engine->UpdateConnectingMessage();
			Done++;
		}
		EXPECT_EQ(std::string(*Player->ProgressMessages[1]), std::string(S.Dots, '.')) << "after call " << S.Calls;
	}
	EXPECT_STREQ(*Player->ProgressMessages[0], LocalizeProgress("ConnectingText", "Engine"));
	EXPECT_FLOAT_EQ(Player->ProgressEndTime, 60.f);

	// A demo whose message has run out shows the map it plays.
	Pending->DemoRecDriver = Pending;
	// One second past the end time of 60 that the calls above left, so the message has run out.
	Info->TimeSeconds = 61.f;
	Engine->UpdateConnectingMessage();
	EXPECT_STREQ(*Player->ProgressMessages[0], "");
	EXPECT_STREQ(*Player->ProgressMessages[1], "Harbour");
	Engine->PendingLevel = nullptr;
}

TEST_F(FrameDrawTest, MaxTickRateFollowsTheConnectionSpeed)
{
	Net.Connection = Viewport; // a player seat with a network speed
	// The rate is speed over bytes: 2000 / 100 = 20, while 20000 / 100 = 200 is held to 90. A
	// result of 0 means no limit. The last three rows each take away one condition, the level's
	// cap flag, the driver or the online build, and each gives 0.
	const struct
	{
		EBuildConfig Build;
		bool Driver;
		bool Cap;
		INT Speed;
		FLOAT Bytes;
		FLOAT Rate;
	} Cases[] = {
		{BUILD_Online, true, true, 2000, 100.f, 20.f},
		{BUILD_Online, true, true, 20000, 100.f, 90.f}, // at most 90
		{BUILD_Online, true, true, 0, 100.f, 0.f},
		{BUILD_Online, true, true, 0, 0.f, 0.f},    // no speed over no bytes: no limit
		{BUILD_Online, true, true, 500, 0.f, 90.f}, // any speed over no bytes: the cap
		{BUILD_Online, true, false, 2000, 100.f, 0.f},
		{BUILD_Online, false, true, 2000, 100.f, 0.f},
		{BUILD_Offline, true, true, 2000, 100.f, 0.f},
	};
	for (const auto& C : Cases)
	{
		BuildConfig = C.Build;
		Level->NetDriver = C.Driver ? Level : nullptr;
		// Clears the flag before setting it, so no row inherits the cap of the one before.
		Info->LevelFlags = (Info->LevelFlags & ~ALevelInfo::bCapClientTickRate) | (C.Cap ? ALevelInfo::bCapClientTickRate : 0);
		Viewport->CurrentNetSpeed = C.Speed;
		Info->ClientTickBytes = C.Bytes;
		EXPECT_FLOAT_EQ(Engine->GetMaxTickRate(), C.Rate) << C.Speed << "/" << C.Bytes << " cap " << C.Cap << " driver " << C.Driver;
	}
	Level->NetDriver = nullptr;
}

// A master package map that records the loaders it is given.
class UFrameDrawTestPackageMap : public UPackageMap
{
	DECLARE_CLASS(UFrameDrawTestPackageMap, UPackageMap, UObject)
public:
	UFrameDrawTestPackageMap() {}
	// Notes the name of the loader's root package, or "none" for a missing loader or root, so the
	// test sees which package was opened and not just that one was.
	INT AddLinker(ULinkerLoad* Linker) override
	{
		FrameDrawNote(std::string("append ") + (Linker && Linker->LinkerRoot ? Linker->LinkerRoot->GetName() : "none"));
		return 0;
	}
	// Noted apart from the loaders, so the log shows whether the map is computed after the
	// packages have been added.
	void Compute() override { FrameDrawNote("build"); }
};
IMPLEMENT_CLASS(UFrameDrawTestPackageMap, "EngineTest", "FrameDrawTestPackageMap", 0)

namespace
{
	// The engine with a server package on the disc.
	class FrameDrawPackageTest : public FrameDrawTest
	{
	protected:
		// Done in the constructor because SetUp starts the engine with these files before the test
		// body runs.
		FrameDrawPackageTest() { StartFiles = {{"ServerPkg.u", WriteGameEngineMap("ServerPkg.u")}}; }
	};
}

TEST_F(FrameDrawPackageTest, ServerPackageMapTakesTheConfiguredPackages)
{
	Net.MasterMap = (UPackageMap*)UObject::ConstructObject(UFrameDrawTestPackageMap::GetClassObject(), UObject::GetTransientPackage(), FName("DrawMasterMap"), 0);
	Engine->ServerPackageNames.AddItem(FString("ServerPkg.u"));
	Engine->BuildServerPackageMap(Level, Level);
	// Fatal, because the next two checks index the log and would read past its end if a line were
	// missing.
	ASSERT_EQ(FrameDrawLog.size(), 2u) << Joined();
	EXPECT_EQ(FrameDrawLog[0], "append ServerPkg");
	EXPECT_EQ(FrameDrawLog[1], "build");

	// Without a master map nothing is loaded.
	FrameDrawLog.clear();
	// The package name stays configured, so an empty log can be put down to the missing master
	// map.
	Net.MasterMap = nullptr;
	Engine->BuildServerPackageMap(Level, Level);
	EXPECT_TRUE(FrameDrawLog.empty());
}

TEST_F(FrameDrawTest, CaptureNoticesAndThePointer)
{
	const struct
	{
		// With flag 8 the release is heard as 111, unless the viewport is fullscreen, shows the
		// pointer or the game is paused; each of rows two to four sets one of these. With flag 16
		// it is heard as 000, unless the client captures the mouse.
		DWORD Flags;
		UBOOL Fullscreen, ShowPointer, CaptureMouse, Paused;
		const char* Heard;
	} Cases[] = {
		{8, 0, 0, 0, 0, "released 111;"},
		{8, 1, 0, 0, 0, ""},
		{8, 0, 1, 0, 0, ""},
		{8, 0, 0, 0, 1, ""},
		{16, 0, 0, 0, 0, "released 000;"},
		{16, 0, 0, 1, 0, ""},
	};
	for (const auto& C : Cases)
	{
		FrameDrawLog.clear();
		UFrameDrawTestViewport::Fullscreen = C.Fullscreen;
		Viewport->PlayerFlags = C.ShowPointer ? UPlayer::bShowWindowsMouse : 0;
		Client->CaptureMouseWord = C.CaptureMouse ? UClient::CaptureMouse : 0;
		// A game counts as paused when the level info names a pauser, so the player serves as one
		// here.
		Info->Pauser = C.Paused ? (AActor*)Player : nullptr;
		Engine->MouseCaptureNotify(Viewport, C.Flags, 0, 0);
		EXPECT_EQ(Joined(), C.Heard) << C.Flags << C.Fullscreen << C.ShowPointer << C.CaptureMouse << C.Paused;
	}
	Info->Pauser = nullptr;

	// The fraction in 12.5 shows that the position is kept as given and not rounded to whole
	// pixels.
	Engine->SetPointerPosition(Viewport, 12.5f, 40.f);
	EXPECT_FLOAT_EQ(Viewport->WindowsMouseX, 12.5f);
	EXPECT_FLOAT_EQ(Viewport->WindowsMouseY, 40.f);
}
