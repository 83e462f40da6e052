// Remote calls of replicated functions: whether a call runs here, is
// absorbed, or goes to a connection, for each net mode and role, with the
// replication condition run from the class's script and the call recorded
// into a demo.
#include "core/script/NativeOperands.h"
#include "engine/level/NetDriverLink.h"
#include "tests/engine/pawn/ControllerWorld.h"

namespace
{
	// The number ties three places together: SetUp registers execCondition under it, the script
	// installed into the class calls it, and running that script lands in execCondition. Changing
	// it in one place alone would leave the condition unable to reach the test.
	constexpr INT NATIVE_Condition = 3351;
	// The condition's answer, and what the actor looked like while it ran.
	INT ConditionAnswer = 1;
	// Grows by one entry for each run of the condition and is cleared only in SetUp, so a test
	// that compares it sees how often the condition ran and in what order.
	std::string ConditionSaw;

	// Runs as the replication condition. It reads no operands, only steps over the
	// end-of-parameters mark that the class script emits after the call, then notes the actor's
	// state at that moment and answers with ConditionAnswer. An actor with Role 4 and RemoteRole 2
	// and both recording flags set adds "Role 4/2 demo client;".
	DWORD execCondition(UObject* Self, FFrame& Stack, void* Result)
	{
		Stack.SkipEndOfParms();
		const AActor* A = (const AActor*)Self;
		ConditionSaw += "Role " + std::to_string(A->Role) + "/" + std::to_string(A->RemoteRole);
		if (A->ActorFlags5 & AActor::bRecordingDemo)
			ConditionSaw += " demo";
		if (A->ActorFlags5 & AActor::bClientRecordingDemo)
			ConditionSaw += " client";
		ConditionSaw += ";";
		return PutInt(Result, ConditionAnswer);
	}

	// Drivers and connections as the test sets them up; sends are logged
	// as "Connection Function" (with " open" when the channel may open).
	struct FTestNet : FNetDriverLink
	{
		// These objects are only compared by address and asked for their names, so plain packages
		// can stand for drivers and connections. The names given in SetUp are the first words of
		// the entries in Sent.
		UObject* NetDriver = nullptr;
		UObject* DemoDriver = nullptr;
		UObject* ServerConnection = nullptr;
		UObject* ChildConnection = nullptr;
		UObject* ParentConnection = nullptr;
		UObject* DemoClient = nullptr;
		bool DemoPlayback = false;
		bool Control = true;
		bool Closing = false;
		bool Ready = true;
		std::string Sent;
		UFunction* LastSent = nullptr;
		// The demo driver counts as having a server connection only during playback. This is what
		// tells playback from recording, since both use the same DemoDriver object.
		bool HasServerConnection(UObject* Driver) override { return Driver == DemoDriver && DemoPlayback; }
		// The null test matters once a test has cleared the level's driver: a null driver has no
		// connection, even if NetDriver here were null as well.
		UObject* GetServerConnection(UObject* Driver) override { return Driver && Driver == NetDriver ? ServerConnection : nullptr; }
		UObject* GetFirstClientConnection(UObject* Driver) override { return Driver == DemoDriver ? DemoClient : nullptr; }
		bool IsNetConnection(UObject* Player) override { return Player && (Player == ChildConnection || Player == ParentConnection); }
		// Only the child has a parent. A call that starts from an owner whose Player is the child
		// is therefore expected in the log under "Parent", not "Child".
		UObject* GetParentConnection(UObject* Connection) override { return Connection == ChildConnection ? ParentConnection : nullptr; }
		bool HasControlChannel(UObject*) override { return Control; }
		bool IsControlChannelClosing(UObject*) override { return Closing; }
		bool IsReadyToSend(UObject*) override { return Ready; }
		// Logs instead of sending. Entries are joined with ";" in call order, so a demo send
		// followed by a network send reads "Demo Remote open;Parent Remote". The parameters
		// themselves are ignored, which lets the tests pass a zeroed buffer or null.
		void SendRemoteFunction(AActor* Actor, UObject* Connection, UFunction* Function, void*, FFrame* Stack, bool bOpenChannel) override
		{
			(void)Actor;
			// Losing the position makes it visible whether the caller restores it after a demo
			// send, when the same parameters are still needed for the call itself.
			if (Stack)
				Stack->Code = nullptr; // a send reads the parameters on
			Sent += std::string(Sent.empty() ? "" : ";") + Connection->GetName() + " " + Function->GetName() + (bOpenChannel ? " open" : "");
			LastSent = Function;
		}
	};

	struct ActorRemoteCalls : public ControllerWorld
	{
		FTestNet Net;
		UClass* Class = nullptr;
		UFunction* Remote = nullptr;
		UFunction* Reliable = nullptr;
		UFunction* Simulated = nullptr;
		UFunction* Plain = nullptr;
		UFunction* Static = nullptr;
		AActor* Caller = nullptr;
		APlayerController* Owner = nullptr;

		// Builds a function with a body that returns nothing and links it to Class. Has to run
		// before FinishScriptClass, as SetUp does, so that the finished class includes it.
		UFunction* AddFunction(const TCHAR* Name, DWORD Flags)
		{
			UFunction* F = MakeFunction(Class, Name, Flags);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.ReturnNothing().Byte(0x53);
			Code.InstallInto(F);
			return F;
		}

		// The order matters: the base fixture supplies Map and Level, the class gets its functions
		// before it is finished, and it is finished before Caller is spawned from it. The link is
		// set last, when the objects it hands out exist.
		void SetUp() override
		{
			ControllerWorld::SetUp();
			RegisterNative(NATIVE_Condition, &execCondition);
			ConditionAnswer = 1;
			ConditionSaw.clear();
			Class = MakeScriptClass(Map, "RemoteCaller", AActor::GetClassObject());
			Remote = AddFunction("Remote", FF_Net);
			Reliable = AddFunction("RemoteReliable", FF_Net | FF_NetReliable);
			Simulated = AddFunction("RemoteSimulated", FF_Net | FF_Simulated);
			Plain = AddFunction("Plain", 0);
			Static = AddFunction("StaticRemote", FF_Net | FF_Static);
			FinishScriptClass(Class);
			// The class's script holds the one condition, at offset 0.
			FScriptAssembler Condition;
			Condition.Native(NATIVE_Condition).EndParms();
			Condition.InstallInto(Class);
			Caller = SpawnOf(Class, "Caller");
			Owner = Spawn<APlayerController>("Owner");
			// The level and the fake link must share this one object, because GetServerConnection
			// recognises the driver by its address.
			Net.NetDriver = Level->NetDriver = UObject::CreatePackage(Map, "Driver");
			Net.DemoDriver = UObject::CreatePackage(Map, "DemoDriver");
			Net.ServerConnection = UObject::CreatePackage(Map, "Server");
			Net.ChildConnection = UObject::CreatePackage(Map, "Child");
			Net.ParentConnection = UObject::CreatePackage(Map, "Parent");
			Net.DemoClient = UObject::CreatePackage(Map, "Demo");
			SetNetDriverLink(&Net);
		}
		// Net is a member of this fixture, so the global link has to be dropped before the fixture
		// goes away. The level's driver pointers are cleared while Level still exists, ahead of
		// the base teardown.
		void TearDown() override
		{
			SetNetDriverLink(nullptr);
			Level->NetDriver = nullptr;
			Level->DemoRecDriver = nullptr;
			ControllerWorld::TearDown();
		}
	};
}

TEST_F(ActorRemoteCalls, DecisionsByModeRoleAndConnection)
{
	enum EDemo
	{
		NoDemo,
		Playback,
		Recording
	};
	const BYTE Standalone = ALevelInfo::NM_Standalone, Dedicated = ALevelInfo::NM_DedicatedServer,
			   Listen = ALevelInfo::NM_ListenServer, Client = ALevelInfo::NM_Client;
	// One row is a complete setup plus the expected outcome. Function is a pointer to a fixture
	// member, resolved with this->* when the row runs.
	struct FCase
	{
		const char* Name;
		BYTE NetMode;
		BYTE Role;
		UFunction* ActorRemoteCalls::*Function;
		bool Owned = false;
		EDemo Demo = NoDemo;
		INT Condition = 1;
		bool Control = true, Closing = false, Ready = true;
		bool Driver = true;
		// The expected return value: 1 means the caller must not run the function's body, 0 means
		// it runs here. It is independent of Sent: a call can be recorded and still run here, or
		// be absorbed with nothing sent.
		UBOOL Absorbed = 0;
		const char* Sent = "";
	};
	// Neighbouring rows differ in one input to isolate a rule. A false condition gives 0 for role
	// 4 on a server but 1 for role 2 on a client. Without a usable control channel the call runs
	// here (0), while a connection that is merely not ready swallows an unreliable call (1) and
	// still gets a reliable one.
	const FCase Cases[] = {
		{"static runs here", Client, 2, &ActorRemoteCalls::Static, false, NoDemo, 1, true, false, true, true, 0, ""},
		{"standalone proxy runs here", Standalone, 2, &ActorRemoteCalls::Remote, false, NoDemo, 1, true, false, true, true, 0, ""},
		{"demo playback absorbs", Client, 2, &ActorRemoteCalls::Remote, false, Playback, 1, true, false, true, true, 1, ""},
		{"demo playback runs simulated", Client, 2, &ActorRemoteCalls::Simulated, false, Playback, 1, true, false, true, true, 0, ""},
		{"proxy absorbs a plain call", Client, 2, &ActorRemoteCalls::Plain, false, NoDemo, 1, true, false, true, true, 1, ""},
		{"authority runs a plain call", Dedicated, 4, &ActorRemoteCalls::Plain, false, NoDemo, 1, true, false, true, true, 0, ""},
		{"server without a player owner", Dedicated, 4, &ActorRemoteCalls::Remote, false, NoDemo, 1, true, false, true, true, 0, ""},
		{"server to the owner's parent", Listen, 4, &ActorRemoteCalls::Remote, true, NoDemo, 1, true, false, true, true, 1, "Parent Remote"},
		{"server condition false", Listen, 4, &ActorRemoteCalls::Remote, true, NoDemo, 0, true, false, true, true, 0, ""},
		{"client to the server", Client, 3, &ActorRemoteCalls::Remote, false, NoDemo, 1, true, false, true, true, 1, "Server Remote"},
		{"proxy condition false absorbs", Client, 2, &ActorRemoteCalls::Remote, false, NoDemo, 0, true, false, true, true, 1, ""},
		{"no server connection", Client, 3, &ActorRemoteCalls::Remote, false, NoDemo, 1, true, false, true, false, 0, ""},
		{"no control channel", Client, 3, &ActorRemoteCalls::Remote, false, NoDemo, 1, false, false, true, true, 0, ""},
		{"control channel closing", Client, 3, &ActorRemoteCalls::Remote, false, NoDemo, 1, true, true, true, true, 0, ""},
		{"unreliable dropped", Client, 3, &ActorRemoteCalls::Remote, false, NoDemo, 1, true, false, false, true, 1, ""},
		{"reliable sent anyway", Client, 3, &ActorRemoteCalls::Reliable, false, NoDemo, 1, true, false, false, true, 1, "Server RemoteReliable"},
		{"recorded into the demo", Dedicated, 4, &ActorRemoteCalls::Remote, false, Recording, 1, true, false, true, true, 0, "Demo Remote open"},
		{"recorded and sent", Listen, 4, &ActorRemoteCalls::Remote, true, Recording, 1, true, false, true, true, 1,
			"Demo Remote open;Parent Remote"},
	};
	// All rows share one Caller, so each input is assigned anew on every pass, including the ones
	// a row leaves at their usual value. Skipping one would let the previous row decide the
	// result.
	for (const FCase& C : Cases)
	{
		Info->NetMode = C.NetMode;
		Caller->Role = C.Role;
		// The way to a client connection runs from Caller to Owner to its Player. Both links are
		// set or cleared together, so an unowned row finds no player at all.
		Caller->Owner = C.Owned ? (AActor*)Owner : nullptr;
		Owner->Player = C.Owned ? Net.ChildConnection : nullptr;
		Level->DemoRecDriver = C.Demo == NoDemo ? nullptr : Net.DemoDriver;
		Net.DemoPlayback = C.Demo == Playback;
		Level->NetDriver = C.Driver ? Net.NetDriver : nullptr;
		ConditionAnswer = C.Condition;
		Net.Control = C.Control;
		Net.Closing = C.Closing;
		Net.Ready = C.Ready;
		Net.Sent.clear();
		BYTE Parms[16] = {};
		EXPECT_EQ(Caller->CallRemoteFunction(this->*C.Function, Parms, nullptr), C.Absorbed) << C.Name;
		EXPECT_EQ(Net.Sent, C.Sent) << C.Name;
	}

	// A destroyed actor, and the offline build, run every call here.
	Info->NetMode = Client;
	Caller->Role = 2;
	// The deleted flag and the offline build are each tried alone and then undone. The last call,
	// with both undone, returns 1, which shows that the two zeros came from them and not from the
	// rest of the setup.
	Caller->ActorFlags2 |= AActor::bDeleted;
	EXPECT_EQ(Caller->CallRemoteFunction(Remote, nullptr, nullptr), 0);
	Caller->ActorFlags2 &= ~AActor::bDeleted;
	BuildConfig = BUILD_Offline;
	EXPECT_EQ(Caller->CallRemoteFunction(Remote, nullptr, nullptr), 0);
	// TearDown does not touch BuildConfig, so it is put back here.
	BuildConfig = BUILD_Online;
	EXPECT_EQ(Caller->CallRemoteFunction(Remote, nullptr, nullptr), 1);
}

TEST_F(ActorRemoteCalls, DemoRecordingOnAClientSeesTheServersRoles)
{
	Level->DemoRecDriver = Net.DemoDriver;
	Info->NetMode = ALevelInfo::NM_Client;
	Caller->Role = 2;
	Caller->RemoteRole = 4;
	// The demo's condition runs with the roles swapped and the recording
	// flags on; the call's own after, as the actor is.
	FFrame Stack(Caller, Class, Class->Script, nullptr);
	// Kept because both sends null Stack.Code; the second half of the test starts from this
	// position again and compares against it.
	BYTE* Code = Stack.Code;
	EXPECT_EQ(Caller->CallRemoteFunction(Remote, nullptr, &Stack), 1);
	EXPECT_EQ(ConditionSaw, "Role 4/2 demo client;Role 2/4;");
	EXPECT_EQ(Net.Sent, "Demo Remote open;Server Remote");
	EXPECT_EQ(Caller->Role, 2);
	EXPECT_EQ(Caller->RemoteRole, 4);
	EXPECT_EQ(Caller->ActorFlags5 & (AActor::bRecordingDemo | AActor::bClientRecordingDemo | AActor::bDemoRecordedCall), 0u);
	EXPECT_EQ(Stack.Code, nullptr) << "the last send read the parameters";

	// The demo's send gives the code position back for the call itself.
	Net.Sent.clear();
	Stack.Code = Code;
	// With no control channel the call itself is not sent, so only the demo send touches the
	// stack. The call then runs here and needs its parameters, hence Code must be back at the
	// saved position.
	Net.Control = false;
	EXPECT_EQ(Caller->CallRemoteFunction(Remote, nullptr, &Stack), 0);
	EXPECT_EQ(Net.Sent, "Demo Remote open");
	EXPECT_EQ(Stack.Code, Code);

	// Nothing is recorded for a client's own actors, for one-shot actors,
	// or when the condition does not hold.
	const struct
	{
		BYTE Role;
		bool OneShot;
		INT Condition;
	} Quiet[] = {{4, false, 1}, {2, true, 1}, {2, false, 0}};
	// Net.Control is still false from above, so a server send cannot appear and an empty log
	// speaks for the demo alone. The level's demo driver is still set, so each row's own input is
	// what keeps the recording away.
	for (const auto& Q : Quiet)
	{
		Net.Sent.clear();
		Caller->Role = Q.Role;
		// Sets or clears the bit explicitly, otherwise the second row's one-shot flag would carry
		// over and hide what the third row checks.
		Caller->ActorFlags5 = Q.OneShot ? (Caller->ActorFlags5 | AActor::bNetOneShot) : (Caller->ActorFlags5 & ~AActor::bNetOneShot);
		ConditionAnswer = Q.Condition;
		Caller->CallRemoteFunction(Remote, nullptr, nullptr);
		EXPECT_EQ(Net.Sent, "") << (INT)Q.Role << Q.OneShot << Q.Condition;
	}
}

TEST_F(ActorRemoteCalls, ConditionsComeFromTheTopmostDeclaration)
{
	// A subclass's override carries no condition of its own: the one of
	// the declaration it overrides is run, and the demo records that; the
	// call goes out as that declaration, with its reliability.
	UClass* Sub = MakeScriptClass(Map, "RemoteCallerChild", Class);
	// Reliable, unlike Remote, which has FF_Net alone. The difference is what lets the last check
	// tell whose flags were used.
	UFunction* Override = MakeFunction(Sub, "Remote", FF_Net | FF_NetReliable);
	Override->Super = Remote;
	// The condition sits at offset 0 of Class's script, not here, so the "Role 3/0;" seen below
	// depends on Remote's offset being used instead of this one.
	Override->ReplicationOffset = 0xFFF0;
	LinkFunction(Override);
	FScriptAssembler Code;
	Code.ReturnNothing().Byte(0x53);
	Code.InstallInto(Override);
	FinishScriptClass(Sub);
	AActor* Child = SpawnOf(Sub, "Heir");
	Info->NetMode = ALevelInfo::NM_Client;
	Child->Role = 3;
	Child->RemoteRole = 0;
	EXPECT_EQ(Child->CallRemoteFunction(Override, nullptr, nullptr), 1);
	EXPECT_EQ(ConditionSaw, "Role 3/0;");
	EXPECT_EQ(Net.Sent, "Server Remote");
	// Both functions are named "Remote", so the log cannot tell them apart; only the pointer shows
	// that the declaration was sent.
	EXPECT_EQ(Net.LastSent, Remote);

	// The declaration is unreliable: while the connection cannot send,
	// the call is dropped.
	Net.Sent.clear();
	// Had the override's reliable flag counted, the call would go out despite this, as in the
	// "reliable sent anyway" row, and Sent would not stay empty.
	Net.Ready = false;
	EXPECT_EQ(Child->CallRemoteFunction(Override, nullptr, nullptr), 1);
	EXPECT_EQ(Net.Sent, "");
}
