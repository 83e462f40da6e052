// The console's viewport: the controller read of each frame, its
// commands, frames, render modes and key names, and its end.
#include "core/base/CoreGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Controllers.h"
#include "launch/SystemCallbacks.h"
#include "launch/SystemState.h"
#include "platform/Controller.h"
#include "platform/SystemEvents.h"
#include "tests/launch/client/ClientTestKit.h"

#include <algorithm>

namespace
{
	// The key events and axis values one frame's read gave, in order.
	std::vector<std::string> ViewportFrameCalls(UPSPViewport* Viewport, uint32_t Buttons, uint8_t X, uint8_t Y, FLOAT Delta)
	{
		PlatformCtrlLatch(Buttons, X, Y);
		ClientKitCalls().clear();
		Viewport->ReadInput(Delta);
		return ClientKitCalls();
	}

	std::vector<std::string> ViewportAxisCalls(const std::vector<std::string>& Calls)
	{
		std::vector<std::string> Axes;
		for (const std::string& C : Calls)
			if (C.rfind("axis", 0) == 0)
				Axes.push_back(C);
		return Axes;
	}

	// A client's network driver with one server connection.
	struct FViewportNetLink : public FNetDriverLink
	{
		UObject* Server = nullptr;
		INT MaxRate = 10000;
		bool Lan = false;
		std::vector<std::string> Sent;
		UObject* GetServerConnection(UObject* Driver) override { return Driver ? Server : nullptr; }
		INT GetMaxClientRate(UObject* Driver) override { return Driver ? MaxRate : 0; }
		void SendConnectionText(UObject* Connection, const TCHAR* Text) override
		{
			if (Connection == Server)
				Sent.push_back(Text);
		}
		bool ConnectionURLHasOption(UObject* Connection, const TCHAR* Option) override
		{
			return Connection == Server && std::string(Option) == "LAN" && Lan;
		}
	};
}

TEST_F(ClientKitTest, ConstructionSetsTheViewportUp)
{
	EXPECT_EQ(Viewport->SizeX, 480);
	EXPECT_EQ(Viewport->SizeY, 272);
	EXPECT_EQ(Viewport->ColorBytes, 4);
	EXPECT_FLOAT_EQ(Viewport->CinematicRatio, 1.66f);
	EXPECT_EQ(Viewport->LastPresentTime, 0.f);
	EXPECT_EQ(CurrentPSPViewport, Viewport);
	ASSERT_NE(Viewport->Canvas, nullptr);
	EXPECT_EQ(Viewport->RenderDevice, nullptr);
	// The render target: cache id from the object index, 32-bit format.
	EXPECT_EQ(Viewport->RenderTarget.GetCacheId(), 0xE0u + ((QWORD)Viewport->Index << 8));
	EXPECT_EQ(Viewport->RenderTarget.GetRevision(), 1);
	EXPECT_EQ(Viewport->RenderTarget.GetFormat(), 5);
	Viewport->ColorBytes = 2;
	EXPECT_EQ(Viewport->RenderTarget.GetFormat(), 2);
}

TEST_F(ClientKitTest, EveryButtonIsSentEveryFrame)
{
	EngineRunning = 1;
	// Cross held: its press and eleven ups (which reach nothing, as no
	// other button was down); the next frame's up releases it.
	const std::vector<std::string> Held = ViewportFrameCalls(Viewport, PAD_CROSS, 128, 128, 0.1f);
	EXPECT_EQ(std::count(Held.begin(), Held.end(), "key 138 1"), 1);
	EXPECT_EQ(Input->ButtonHeld[138 - 136], 1);
	const std::vector<std::string> Released = ViewportFrameCalls(Viewport, 0, 128, 128, 0.1f);
	EXPECT_EQ(std::count(Released.begin(), Released.end(), "key 138 3"), 1);
	EXPECT_EQ(Input->ButtonHeld[138 - 136], 0);

	// Each of the twelve reaches the engine every frame, in table order.
	std::vector<INT> Keys;
	for (INT Frame = 0; Frame < 2; Frame++)
	{
		PlatformCtrlLatch(Frame ? 0 : PAD_ALL_BUTTONS, 128, 128);
		ClientKitCalls().clear();
		Viewport->ReadInput(0.1f);
		// The presses of the first frame and the releases of the second
		// (the taps between them go out as events of their own).
		for (const std::string& C : ClientKitCalls())
			if (C.rfind("key", 0) == 0 && (C.back() == '1' || C.back() == '3'))
				Keys.push_back(std::stoi(C.substr(4)));
	}
	const std::vector<INT> Order = {136, 137, 138, 139, 144, 145, 146, 147, 140, 141, 142, 143};
	std::vector<INT> Expected = Order;
	Expected.insert(Expected.end(), Order.begin(), Order.end());
	EXPECT_EQ(Keys, Expected);
}

TEST_F(ClientKitTest, StickAxisValues)
{
	struct
	{
		uint8_t X, Y;
		const char* AxisX;
		const char* AxisY;
	} const Cases[] = {
		{128, 128, "axis 152 0", "axis 153 -0"},
		{0, 128, "axis 152 -1", "axis 153 -0"},
		{255, 128, "axis 152 0.992188", "axis 153 -0"},
		{128, 0, "axis 152 0", "axis 153 1"},
		{128, 255, "axis 152 0", "axis 153 -0.992188"},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(std::to_string(C.X) + "," + std::to_string(C.Y));
		EXPECT_EQ(ViewportAxisCalls(ViewportFrameCalls(Viewport, 0, C.X, C.Y, 0.01f)), (std::vector<std::string>{C.AxisX, C.AxisY}));
	}
}

TEST_F(ClientKitTest, StickDeflectionKeepsTheDisplayAwake)
{
	const INT Before = PlatformPowerTickCount(6);
	std::vector<INT> TickFrames;
	// Held right in frames of 0.2 s, let go on frames 4 and 5: the time
	// stops there and goes on where it stopped.
	const bool Deflected[] = {true, true, true, true, false, false, true, true, true, true, true};
	for (INT Frame = 0; Frame < (INT)(sizeof(Deflected) / sizeof(Deflected[0])); Frame++)
	{
		const INT Count = PlatformPowerTickCount(6);
		ViewportFrameCalls(Viewport, 0, Deflected[Frame] ? 255 : 128, 128, 0.2f);
		if (PlatformPowerTickCount(6) != Count)
			TickFrames.push_back(Frame + 1);
	}
	EXPECT_EQ(TickFrames, (std::vector<INT>{3, 8, 11}));
	EXPECT_EQ(PlatformPowerTickCount(6) - Before, 3);
	// Up and down count the same way; within the bounds nothing adds up.
	StickActivityTime = 0.f;
	ViewportFrameCalls(Viewport, 0, 128, 10, 0.3f);
	EXPECT_FLOAT_EQ(StickActivityTime, 0.3f);
	ViewportFrameCalls(Viewport, 0, 200, 128, 0.3f);
	EXPECT_FLOAT_EQ(StickActivityTime, 0.3f);
}

TEST_F(ClientKitTest, HomeHoldAndTheHoldSwitchLeaveTheStickAlone)
{
	EngineRunning = 1;
	const INT Before = PlatformPowerTickCount(6);
	for (uint32_t Bits : {(uint32_t)PAD_HOME, (uint32_t)PAD_HOLD})
	{
		const std::vector<std::string> Calls = ViewportFrameCalls(Viewport, Bits | PAD_CIRCLE, 0, 0, 1.f);
		EXPECT_TRUE(ViewportAxisCalls(Calls).empty());
		EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "key 137 1"), 1) << Bits;
		ViewportFrameCalls(Viewport, 0, 128, 128, 0.01f);
	}
	HoldSwitch = 1;
	EXPECT_TRUE(ViewportAxisCalls(ViewportFrameCalls(Viewport, 0, 0, 0, 1.f)).empty());
	HoldSwitch = 0;
	EXPECT_EQ(PlatformPowerTickCount(6), Before);
	EXPECT_EQ(StickActivityTime, 0.f);
}

TEST_F(ClientKitTest, UpdateInputReadsOnlyWhenReady)
{
	PlatformCtrlLatch(0, 128, 128);
	ClientKitCalls().clear();
	Viewport->UpdateInput(0.05f);
	EXPECT_EQ(ViewportAxisCalls(ClientKitCalls()).size(), 2u);
	EXPECT_EQ(ClientKitCalls().back(), "held 0.05");
	// -1: no device read, the input object's frame still runs.
	ClientKitCalls().clear();
	Viewport->UpdateInput(-1.f);
	EXPECT_EQ(ClientKitCalls(), (std::vector<std::string>{"held -1"}));
	// Not ready (suspended, or the volatile memory lent out): nothing.
	SystemStateData.InputAllowed = 0;
	ClientKitCalls().clear();
	Viewport->UpdateInput(0.05f);
	ClientLink->ReadViewportInput(Viewport, 0.05f);
	EXPECT_TRUE(ClientKitCalls().empty());
	SystemStateData.InputAllowed = 1;
}

TEST_F(ClientKitTest, CommandsOfTheViewport)
{
	FCollectingDevice Out;
	// Without a view actor no command is taken.
	EXPECT_FALSE(Viewport->Exec("ISFULLSCREEN", Out));
	AttachPlayer();
	EXPECT_TRUE(Viewport->Exec("ISFULLSCREEN", Out));
	EXPECT_STREQ(*Out.Text, "true\n");
	EXPECT_TRUE(Viewport->Exec("GETPING", Out));
	// CINEMATICS twice restores the flag; with a value it is set.
	const INT Flag = Viewport->bCinematic;
	EXPECT_TRUE(Viewport->Exec("CINEMATICS", Out));
	EXPECT_NE(Viewport->bCinematic, Flag);
	EXPECT_TRUE(Viewport->Exec("CINEMATICS", Out));
	EXPECT_EQ(Viewport->bCinematic, Flag);
	EXPECT_TRUE(Viewport->Exec("CINEMATICS 1", Out));
	EXPECT_EQ(Viewport->bCinematic, 1);
	EXPECT_TRUE(Viewport->Exec("CINEMATICSRATIO 2.35", Out));
	EXPECT_FLOAT_EQ(Viewport->CinematicRatio, 2.35f);
	// The render device's commands come first; an unknown line goes to
	// the player's chain, which takes nothing here.
	Viewport->Open(0, 0, -1, -1);
	EXPECT_TRUE(Viewport->Exec("DEVICECMD", Out));
	EXPECT_FALSE(Viewport->Exec("NOSUCHCOMMAND", Out));
	EXPECT_TRUE(ClientLink->ViewportExec(Viewport, "GETPING", Out));
}

TEST_F(ClientKitTest, NetworkSpeedCommands)
{
	FViewportNetLink Net;
	SetNetDriverLink(&Net);
	APlayerController* Player = AttachPlayer(100.f, 3);
	UObject* Driver = UObject::CreatePackage(nullptr, "KitDriver");
	Net.Server = UObject::CreatePackage(nullptr, "KitServer");
	Level->NetDriver = Driver;
	UPlayer* Defaults = (UPlayer*)UPlayer::GetClassObject()->GetDefaultObject();
	FCollectingDevice Out;

	// Below 1800: taken, nothing changes.
	EXPECT_TRUE(Viewport->Exec("NETSPEED 1000", Out));
	EXPECT_TRUE(Net.Sent.empty());
	EXPECT_EQ(Player->NextSpeedChangeTime, 0.f);
	// Capped by the driver's rate; the asked value is sent and stored.
	EXPECT_TRUE(Viewport->Exec("NETSPEED 20000", Out));
	EXPECT_EQ(Viewport->CurrentNetSpeed, 10000);
	EXPECT_EQ(Defaults->ConfiguredInternetSpeed, 20000);
	EXPECT_EQ(Net.Sent, (std::vector<std::string>{"NETSPEED 20000"}));
	EXPECT_FLOAT_EQ(Player->NextSpeedChangeTime, 115.f);
	// Within 15 s: taken and ignored.
	Info->TimeSeconds = 110.f;
	EXPECT_TRUE(Viewport->Exec("NETSPEED 5000", Out));
	EXPECT_EQ(Viewport->CurrentNetSpeed, 10000);
	// LANSPEED applies to a LAN connection only; NETSPEED then only stores.
	Info->TimeSeconds = 200.f;
	Net.Lan = true;
	EXPECT_TRUE(Viewport->Exec("LANSPEED 8000", Out));
	EXPECT_EQ(Viewport->CurrentNetSpeed, 8000);
	EXPECT_EQ(Defaults->ConfiguredLanSpeed, 8000);
	Info->TimeSeconds = 300.f;
	EXPECT_TRUE(Viewport->Exec("NETSPEED 9000", Out));
	EXPECT_EQ(Viewport->CurrentNetSpeed, 8000);
	EXPECT_EQ(Defaults->ConfiguredInternetSpeed, 9000);
	// A driver without a positive rate leaves the speeds alone.
	Net.Lan = false;
	Net.MaxRate = 0;
	Info->TimeSeconds = 400.f;
	EXPECT_TRUE(Viewport->Exec("NETSPEED 4000", Out));
	EXPECT_EQ(Viewport->CurrentNetSpeed, 8000);
	EXPECT_EQ(Net.Sent.back(), "NETSPEED 4000");
	// INJECT sends the rest of the line.
	EXPECT_TRUE(Viewport->Exec("INJECT hello there", Out));
	EXPECT_EQ(Net.Sent.back(), "hello there");
	EXPECT_NE(std::string(*Out.Text).find("Injecting: hello there"), std::string::npos);

	// The offline build has none of the three.
	BuildConfig = BUILD_Offline;
	const size_t SentBefore = Net.Sent.size();
	EXPECT_FALSE(Viewport->Exec("INJECT x", Out));
	EXPECT_FALSE(Viewport->Exec("NETSPEED 30000", Out));
	EXPECT_EQ(Net.Sent.size(), SentBefore);
	BuildConfig = BUILD_Online;
	SetNetDriverLink(nullptr);
}

TEST_F(ClientKitTest, StandardRenderModes)
{
	EXPECT_FALSE(Viewport->IsStandardRenderMode());
	APlayerController* Player = AttachPlayer();
	Player->RendMap = 20;
	EXPECT_FALSE(Viewport->IsStandardRenderMode());
	Player->RendMap = 2;
	EXPECT_TRUE(Viewport->IsStandardRenderMode());
	Level->Model = (UModel*)UObject::ConstructObject(UModel::GetClassObject(), UObject::GetTransientPackage(), FName("KitModel", FNAME_Add));
	Level->Model->NodeList.AddZeroed(1);
	EXPECT_FALSE(Viewport->IsStandardRenderMode());
	Player->RendMap = 13;
	EXPECT_TRUE(Viewport->IsStandardRenderMode());
}

TEST_F(ClientKitTest, KeyNamesOutsideTheTableAreEmpty)
{
	for (INT Key : {255, -1, 1000})
		EXPECT_STREQ(*Viewport->GetKeyName(Key), "") << Key;
}

TEST_F(ClientKitTest, FramesLockUnlockAndPresentThroughTheDevice)
{
	// Without a device nothing is drawn.
	EXPECT_FALSE(Viewport->Lock(nullptr, nullptr));
	Viewport->Open(0, 0, -1, -1);
	ASSERT_NE(Viewport->RenderDevice, nullptr);
	EXPECT_EQ(Viewport->RenderDevice->GetOuter(), Viewport);
	APlayerController* Player = AttachPlayer();
	Player->RendMap = 8;
	ClientKitCalls().clear();
	EXPECT_TRUE(Viewport->Lock(nullptr, nullptr));
	// Each frame starts the scene's recursion mask again, whatever the
	// last frame's child views left of it.
	EXPECT_EQ(ClientLink->GetViewportRecursionMask(Viewport), 16);
	ClientLink->SetViewportRecursionMask(Viewport, 0);
	EXPECT_EQ(ClientLink->GetViewportRenderInterface(Viewport), Viewport->RenderInterface);
	Viewport->Unlock();
	EXPECT_EQ(Viewport->bPresented, 1u);
	Viewport->Present();
	EXPECT_EQ(Viewport->bPresented, 0u);
	EXPECT_EQ(Viewport->LastPresentTime, Viewport->FrameTime);
	EXPECT_EQ(Viewport->LockCount, 2);
	EXPECT_EQ(ClientKitCalls(), (std::vector<std::string>{"device lock Viewport0", "device unlock", "device present Viewport0"}));
	Player->RendMap = 5;
	EXPECT_TRUE(Viewport->Lock(nullptr, nullptr));
	EXPECT_EQ(ClientLink->GetViewportRecursionMask(Viewport), 1);
	Viewport->Unlock();
}

TEST_F(ClientKitTest, OpeningMakesTheRenderDevice)
{
	// A device whose initialisation fails is dropped; the viewport is
	// drawn all the same.
	UClientKitDevice::InitAnswer = 0;
	ClientKitCalls().clear();
	Viewport->Open(0, 0, -1, -1);
	EXPECT_EQ(Viewport->RenderDevice, nullptr);
	EXPECT_EQ(ClientKitCalls(), (std::vector<std::string>{"device init", "draw Viewport0 1"}));
	EXPECT_EQ(Viewport->DeviceCreationDepth, 0);
	// -1 takes the client's full-screen size.
	UClientKitDevice::InitAnswer = 1;
	Client->FullscreenViewportX = 300;
	Viewport->Open(0, 0, -1, 200);
	ASSERT_NE(Viewport->RenderDevice, nullptr);
	EXPECT_EQ(Viewport->SizeX, 300);
	EXPECT_EQ(Viewport->SizeY, 200);
	// A second viewport takes the engine's device as it is.
	Engine->RenderDevice = Viewport->RenderDevice;
	UPSPViewport* Second = (UPSPViewport*)Client->CreateViewport(FName("Viewport1", FNAME_Add));
	ClientKitCalls().clear();
	Second->Open(0, 0, -1, -1);
	EXPECT_EQ(Second->RenderDevice, Engine->RenderDevice);
	EXPECT_EQ(ClientKitCalls(), (std::vector<std::string>{"draw Viewport1 1"}));
	// Gamma and flushes reach each viewport's device.
	ClientKitCalls().clear();
	Engine->UpdateGamma();
	Engine->RestoreGamma();
	Client->Flush();
	EXPECT_EQ(ClientKitCalls(), (std::vector<std::string>{"device gamma Viewport0", "device gamma Viewport1", "device restore gamma Viewport0", "device restore gamma Viewport1", "device flush Viewport0", "device flush Viewport1"}));
	// Destroying the second only flushes the engine's device for it.
	ClientKitCalls().clear();
	UObject::DestroyOnce(Second);
	EXPECT_EQ(ClientKitCalls(), (std::vector<std::string>{"device flush Viewport1"}));
	EXPECT_EQ(Client->Viewports.Num, 1);
	EXPECT_EQ(CurrentPSPViewport, nullptr);
	Engine->RenderDevice = nullptr;
	// Its own device is shut down for it and deleted.
	ClientKitCalls().clear();
	UObject::DestroyOnce(Viewport);
	EXPECT_EQ(ClientKitCalls(), (std::vector<std::string>{"device exit Viewport0"}));
	EXPECT_EQ(Client->Viewports.Num, 0);
	EXPECT_EQ(Viewport->RenderDevice, nullptr);
	EXPECT_EQ(Viewport->Input, nullptr);
	EXPECT_EQ(Viewport->Canvas, nullptr);
	Viewport = nullptr;
}

TEST_F(ClientKitTest, MouseCaptureNotifiesOnChangesWhileRunning)
{
	EXPECT_FALSE(Viewport->SetMouseCapture(1));
	EXPECT_TRUE(ClientKitCalls().empty() || ClientKitCalls().back().rfind("capture", 0) != 0);
	Viewport->SetMouseCapture(0);
	EngineRunning = 1;
	ClientKitCalls().clear();
	EXPECT_FALSE(Viewport->SetMouseCapture(1));
	EXPECT_TRUE(Viewport->SetMouseCapture(1));
	EXPECT_TRUE(Viewport->SetMouseCapture(0));
	EXPECT_EQ(ClientKitCalls(), (std::vector<std::string>{"capture Viewport0 8 0 0", "capture Viewport0 16 0 0"}));
}

namespace
{
	// An audio subsystem that notes the viewport it listens through.
	class UClientKitAudio : public UAudioSubsystem
	{
		DECLARE_CLASS(UClientKitAudio, UAudioSubsystem, UObject)
	public:
		UViewport* Listener = nullptr;
		INT Sets = 0;
		UClientKitAudio() {}
		UViewport* GetViewport() override { return Listener; }
		UBOOL SetViewport(UViewport* Viewport) override
		{
			Listener = Viewport;
			Sets++;
			return 1;
		}
	};
}
IMPLEMENT_CLASS(UClientKitAudio, "Engine", "ClientKitAudio", 0)

TEST_F(ClientKitTest, TheAudioStopsListeningThroughADestroyedViewport)
{
	UClientKitAudio* Audio = (UClientKitAudio*)UObject::ConstructObject(UClientKitAudio::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	ASSERT_NE(Audio, nullptr);
	Engine->Audio = Audio;
	UViewport* Second = Client->CreateViewport(FName("Viewport1", FNAME_Add));
	Audio->Listener = Viewport;
	UObject::DestroyOnce(Second);
	EXPECT_EQ(Audio->Sets, 0);
	UObject::DestroyOnce(Viewport);
	Viewport = nullptr;
	EXPECT_EQ(Audio->Sets, 1);
	EXPECT_EQ(Audio->Listener, nullptr);
	Engine->Audio = nullptr;
}
