// The player controller's tick: a local player reads its input around
// "PlayerTick", a remote player's controller on the server copies the view
// of the pawn it watches, and a camera ticks only when its view asks.
#include "engine/game_engine/ClientLink.h"
#include "tests/engine/pawn/ControllerWorld.h"

namespace
{
	// Viewports are the objects named "Viewport..."; input reads are
	// recorded with their step.
	struct FInputClient : FClientLink
	{
		// One entry per read in call order, so both the number of reads and their steps can be
		// checked.
		std::vector<FLOAT> Reads;
		bool IsViewport(UObject* Player) override { return Player && std::string(Player->GetName()).rfind("Viewport", 0) == 0; }
		void ReadViewportInput(UObject* Viewport, FLOAT DeltaSeconds) override
		{
			(void)Viewport;
			Reads.push_back(DeltaSeconds);
		}
	};
}

// Adds a recording client link and a recording player class to the shared controller world. The
// base world goes up first and comes down last, and the link is removed while Client still exists.
struct PlayerTicks : public ControllerWorld
{
	FInputClient Client;
	void SetUp() override
	{
		ControllerWorld::SetUp();
		SetClientLink(&Client);
	}
	void TearDown() override
	{
		SetClientLink(nullptr);
		ControllerWorld::TearDown();
	}
	// Looks the class up in Map before making it, so several players in one test share a class.
	// Each listed function is paired with the property class of its parameter, or null when it
	// takes none.
	APlayerController* SpawnPlayer(const TCHAR* Name)
	{
		UClass* Class = FindObject<UClass>(Map, "RecordingPlayer");
		if (!Class)
			Class = RecordingClass("RecordingPlayer", APlayerController::GetClassObject(),
				{{"InitInputSystem", nullptr}, {"PlayerTick", UFloatProperty::GetClassObject()}, {"ServerPlayerTick", UFloatProperty::GetClassObject()}});
		return (APlayerController*)SpawnOf(Class, Name);
	}
};

// With no PlayerInput the tick asks for InitInputSystem in place of PlayerTick and reads nothing.
// Once an input object exists, one tick reads twice, first with the frame's step of 0.1 and then
// with -1. PlayerTime advances in both ticks, hence 0.2.
TEST_F(PlayerTicks, ALocalPlayerReadsItsInputAroundPlayerTick)
{
	APlayerController* Local = SpawnPlayer("Local");
	Local->Player = UObject::CreatePackage(Map, "Viewport0");
	Local->Tick(2, 0.1f);
	EXPECT_EQ(Heard, (std::vector<std::string>{"Local InitInputSystem", "Local ServerPlayerTick"})) << "no input object yet";
	EXPECT_TRUE(Client.Reads.empty());

	Local->PlayerInput = UObject::CreatePackage(Map, "Input");
	Heard.clear();
	Local->Tick(2, 0.1f);
	EXPECT_EQ(Heard, (std::vector<std::string>{"Local PlayerTick", "Local ServerPlayerTick"}));
	EXPECT_EQ(Client.Reads, (std::vector<FLOAT>{0.1f, -1.f}));
	EXPECT_NEAR(Local->PlayerTime, 0.2f, 1e-6f);

	// A client's own controller is no authority: no server tick.
	Local->Role = 3;
	// The list is cleared per phase, so the missing ServerPlayerTick is seen against this tick
	// alone.
	Heard.clear();
	Local->Tick(2, 0.1f);
	EXPECT_EQ(Heard, (std::vector<std::string>{"Local PlayerTick"}));
}

// The controller's Player is a connection, not a viewport, so neither PlayerTick nor an input read
// happens although PlayerInput is set. ServerPlayerTick still runs.
TEST_F(PlayerTicks, TheServerCopiesTheViewOfThePawnARemotePlayerWatches)
{
	APlayerController* Remote = SpawnPlayer("Remote");
	Remote->Player = UObject::CreatePackage(Map, "Connection0");
	Remote->RemoteRole = 3;
	Remote->PlayerInput = UObject::CreatePackage(Map, "Input");
	APawn* Own = Spawn<APawn>("Own");
	APawn* Watched = Spawn<APawn>("Watched");
	Remote->Possess(Own);
	Watched->Rotation = FRotator(100, 2000, 0);
	Watched->EyeHeight = 33.f;

	Remote->Tick(2, 0.1f);
	EXPECT_EQ(Remote->TargetViewRotation, FRotator()) << "its own pawn is not copied";
	EXPECT_EQ(Heard, (std::vector<std::string>{"Remote ServerPlayerTick"})) << "no input on the server";
	EXPECT_TRUE(Client.Reads.empty());

	// Moving the view target from the possessed pawn to another one makes the next tick copy that
	// pawn's rotation and eye height into the target fields.
	Remote->ViewTarget = Watched;
	Remote->Tick(2, 0.1f);
	EXPECT_EQ(Remote->TargetViewRotation, Watched->Rotation);
	EXPECT_EQ(Remote->TargetEyeHeight, 33.f);
}

// The camera has both a viewport and an input object, so the flag bit is the one thing that
// differs between the two ticks. Without it the tick still advances PlayerTime but reads no input.
TEST_F(PlayerTicks, ACameraTicksOnlyWhenItsViewFlagsAskForIt)
{
	auto* Camera = (ACamera*)SpawnOf(ACamera::GetClassObject(), "Camera");
	Camera->Player = UObject::CreatePackage(Map, "Viewport0");
	Camera->PlayerInput = UObject::CreatePackage(Map, "Input");
	Camera->Tick(2, 0.1f);
	EXPECT_TRUE(Client.Reads.empty());
	EXPECT_NEAR(Camera->PlayerTime, 0.1f, 1e-6f) << "its clock runs all the same";
	Camera->ShowFlags |= 1u << 11;
	Camera->Tick(2, 0.1f);
	EXPECT_EQ(Client.Reads, (std::vector<FLOAT>{0.1f, -1.f}));
}
