/*
 * Builds states out of hand-assembled bytecode and checks which events and which labelled code
 * run, and in what order. Handlers and state code mostly just record a number, so Recorded reads
 * as a trace across several state changes, and the tests clear it between phases. States and
 * functions are added first, then the class is finished, then an object is made and given a state
 * frame. Changing state raises the events at once, whereas state code waits for RunStateCode.
 */
#include "tests/core/script/ScriptFixture.h"
#include "tests/core/script/ScriptEmit.h"

#include <functional>

namespace
{
	// One bit per event in a 64-bit mask. The 1 is widened before the shift because bit 36 would
	// not fit in a 32-bit int. Several handlers below record their event's bit number, which makes
	// the expected lists easier to read.
	constexpr QWORD BIT_BeginState = (QWORD)1 << 16;
	constexpr QWORD BIT_EndState = (QWORD)1 << 17;
	constexpr QWORD BIT_Tick = (QWORD)1 << 36;

	void Record(FScriptAssembler& A, INT Value)
	{
		CallNative(A, NATIVE_Record, [&] { A.IntConst(Value); });
	}

	// GotoState(State, Label) through native 113; null leaves an operand out.
	void GotoStateNative(FScriptAssembler& A, const TCHAR* State, const TCHAR* Label = nullptr)
	{
		// Operands are read by position, so one that is left out still needs a Nothing token.
		// Without it the label would be taken for the state name.
		A.Native(113);
		if (State)
			A.NameConst(State);
		else
			A.Token(Tok::Nothing);
		if (Label)
			A.NameConst(Label);
		else
			A.Token(Tok::Nothing);
		A.EndParms();
	}

	// The helpers add functions and states to the fixture's class, so they have to be called
	// before FinishScriptClass.
	struct ScriptStates : public ScriptTest
	{
		// A function of a state (or the class) that records a value and may
		// do more before it returns.
		UFunction* Handler(UStruct* Outer, const TCHAR* Name, INT Value, std::function<void(FScriptAssembler&)> More = nullptr)
		{
			UFunction* F = Function(Name, 0, Outer);
			FScriptAssembler A;
			// Recorded before More is emitted, so a handler that changes state shows its own
			// number ahead of those of the events it causes.
			Record(A, Value);
			if (More)
				More(A);
			A.ReturnNothing();
			Install(F, A);
			return F;
		}

		// A function of the class that changes state through the native.
		void Changer(const TCHAR* Name, const TCHAR* State, const TCHAR* Label = nullptr)
		{
			UFunction* F = Function(Name);
			FScriptAssembler A;
			GotoStateNative(A, State, Label);
			A.ReturnNothing();
			Install(F, A);
		}

		UState* State(const TCHAR* Name, QWORD Probes = 0, DWORD Flags = 0, UState* Super = nullptr)
		{
			UState* S = MakeState(Class, Name, Flags, Super);
			S->ProbeEventMask = Probes;
			return S;
		}
	};
}

TEST_F(ScriptStates, StatesRunLabelledCodeAndRaiseTheirEvents)
{
	UState* Walking = State("Walking", BIT_BeginState | BIT_EndState);
	Handler(Walking, "BeginState", 16);
	Handler(Walking, "EndState", 17);
	// The jump to Next passes over 99. The jump to the unknown label Nowhere ends the code, so 98
	// is not reached either.
	FScriptAssembler W;
	Record(W, 1);
	W.Token(Tok::GotoLabel).NameConst("Next");
	Record(W, 99);
	// Here gives the offset of the next byte, so it must be taken after the code for 99 and before
	// the code for 2. The label table is added last, when the offset is known.
	INT Next = W.Here();
	Record(W, 2);
	W.Token(Tok::GotoLabel).NameConst("Nowhere");
	Record(W, 98);
	AddLabelTable(W, Walking, {{"Begin", 0}, {"Next", Next}});
	W.InstallInto(Walking);
	UState* Idle = State("Idle", BIT_BeginState);
	FScriptAssembler I;
	Record(I, 5);
	I.Token(Tok::Stop);
	AddLabelTable(I, Idle, {{"Begin", 0}});
	I.InstallInto(Idle);
	Changer("ToIdle", "Idle");
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();

	// The failed change raises no event: the final list has a single 16, from the change that
	// succeeds below.
	EXPECT_EQ(O->GotoState(FName("Walking", FNAME_Add)), 0) << "no state frame";
	O->CreateStateFrame();
	EXPECT_EQ(O->GotoStateAndLabel(FName("Walking", FNAME_Add), FName()), 1);
	EXPECT_STREQ(O->GetStateName().ToText(), "Walking");
	O->RunStateCode(0.f);
	EXPECT_EQ(O->StateFrame->Code, nullptr);
	EXPECT_TRUE(Reported("GotoLabel (Nowhere): Label not found"));

	// Leaving Walking records 17. Idle has the BeginState bit but no such function, so entering it
	// records nothing, and 5 follows when its code runs.
	Call(O, "ToIdle");
	EXPECT_TRUE(O->IsCurrentState(FName("Idle", FNAME_Add)));
	O->RunStateCode(0.f);
	EXPECT_EQ(Recorded, (std::vector<INT>{16, 1, 2, 17, 5}));
}

TEST_F(ScriptStates, StateChangesThroughTheNative)
{
	UState* Walking = State("Walking", BIT_BeginState | BIT_EndState);
	Handler(Walking, "BeginState", 16);
	Handler(Walking, "EndState", 17);
	FScriptAssembler W;
	Record(W, 1);
	// Stop closes the part behind each label, so starting at Begin would record 1 without running
	// on into Second.
	W.Token(Tok::Stop);
	INT Second = W.Here();
	Record(W, 2);
	W.Token(Tok::Stop);
	AddLabelTable(W, Walking, {{"Begin", 0}, {"Second", Second}});
	W.InstallInto(Walking);
	// A state that ignores BeginState never receives it.
	UState* Quiet = State("Quiet", BIT_BeginState);
	// A clear bit in this mask means that the event is ignored, so the complement shuts out
	// BeginState alone.
	Quiet->IgnoredEventMask = ~BIT_BeginState;
	Handler(Quiet, "BeginState", 30);
	Changer("ToWalking", "Walking");
	Changer("ToWalkingSecond", "Walking", "Second");
	Changer("ToWalkingMissing", "Walking", "Missing");
	Changer("ToNone", "None");
	Changer("ToNowhere", "Nowhere");
	Changer("ToQuiet", "Quiet");
	Changer("StayHere", nullptr, "Second");
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();
	O->CreateStateFrame();

	Call(O, "ToWalking");
	Call(O, "ToWalkingSecond"); // the same state: no events, the label jumps
	// ToWalking left the code waiting at Begin, and the second change moved it to Second before
	// anything ran. That is why 1 is missing from the record.
	O->RunStateCode(0.f);
	Call(O, "StayHere"); // the state name left out means the current one
	O->RunStateCode(0.f);
	Call(O, "ToWalkingMissing");
	EXPECT_TRUE(Reported("GotoState (Walking Missing): Label not found"));
	EXPECT_EQ(Recorded, (std::vector<INT>{16, 2, 2}));

	Recorded.clear();
	Reports.Text = "";
	Call(O, "ToNone"); // EndState, then no state and no report
	EXPECT_EQ(Recorded, (std::vector<INT>{17}));
	// An object in no state has its class as the state node, which is why the state name below is
	// the name of the class.
	EXPECT_EQ(O->StateFrame->StateNode, (UState*)Class);
	EXPECT_STREQ(O->GetStateName().ToText(), "Scripted");
	EXPECT_TRUE(O->IsInState(FName("Scripted", FNAME_Add)));
	EXPECT_STREQ(*Reports.Text, "");

	// An unknown state is reported and the node stays as it was. The None in the message is the
	// label that was left out.
	Call(O, "ToNowhere");
	EXPECT_TRUE(Reported("GotoState (Nowhere None): State not found"));
	EXPECT_EQ(O->StateFrame->StateNode, (UState*)Class);

	Recorded.clear();
	Call(O, "ToQuiet");
	EXPECT_TRUE(Recorded.empty());
	EXPECT_TRUE(O->IsInState(FName("Quiet", FNAME_Add)));
}

TEST_F(ScriptStates, EventsThatChangeTheStateAgainWin)
{
	// BeginState that moves on: the first change answers 2.
	UState* Bouncy = State("Bouncy", BIT_BeginState);
	// Bouncy records 1 and moves to Idle, whose BeginState records 3. The outer call finds the
	// state changed under it and answers 2 instead of 1.
	Handler(Bouncy, "BeginState", 1, [](FScriptAssembler& A) { GotoStateNative(A, "Idle"); });
	// EndState that moves elsewhere: the outer change answers 2 and
	// EndState is not raised again inside.
	UState* Sticky = State("Sticky", BIT_EndState);
	Handler(Sticky, "EndState", 2, [](FScriptAssembler& A) { GotoStateNative(A, "Idle"); });
	UState* Idle = State("Idle", BIT_BeginState | BIT_EndState);
	Handler(Idle, "BeginState", 3);
	Handler(Idle, "EndState", 4);
	UState* Walking = State("Walking");
	(void)Walking;
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();
	O->CreateStateFrame();

	EXPECT_EQ(O->GotoState(FName("Bouncy", FNAME_Add)), 2);
	EXPECT_TRUE(O->IsCurrentState(FName("Idle", FNAME_Add)));
	EXPECT_EQ(Recorded, (std::vector<INT>{1, 3}));

	Recorded.clear();
	EXPECT_EQ(O->GotoState(FName("Sticky", FNAME_Add)), 1); // Idle's EndState
	// Sticky's EndState records 2 and goes to Idle, which records 3. The change to Walking is
	// given up, so the object stays in Idle.
	EXPECT_EQ(O->GotoState(FName("Walking", FNAME_Add)), 2);
	EXPECT_TRUE(O->IsCurrentState(FName("Idle", FNAME_Add)));
	EXPECT_EQ(Recorded, (std::vector<INT>{4, 2, 3}));
	EXPECT_FALSE(O->Flags & OF_InEndState);
}

TEST_F(ScriptStates, AutoStatesQueriesAndInheritedLabels)
{
	UState* Walking = State("Walking", 0, SF_Auto);
	FScriptAssembler W;
	Record(W, 1);
	W.Token(Tok::Stop);
	AddLabelTable(W, Walking, {{"Begin", 0}});
	W.InstallInto(Walking);
	UState* Running = State("Running", 0, 0, Walking);
	FScriptAssembler R;
	R.Token(Tok::Stop);
	R.InstallInto(Running);
	FinishScriptClass(Class);

	UClass* Derived = MakeScriptClass(Package, "Derived", Class);
	FinishScriptClass(Derived);
	// Made from the derived class, which has no states of its own, so every state entered below is
	// found in the base class.
	UScriptTestObject* O = (UScriptTestObject*)UObject::ConstructObject(Derived, Package, FName());
	O->CreateStateFrame();
	EXPECT_STREQ(O->GetStateName().ToText(), "Derived");

	// Auto is not the name of a state here: it selects the one flagged SF_Auto, which is Walking.
	EXPECT_EQ(O->GotoState(FName(NAME_Auto)), 1);
	EXPECT_EQ(O->StateFrame->StateNode, Walking);
	EXPECT_EQ(O->GotoState(FName("Running", FNAME_Add)), 1);
	// IsInState also accepts the states that the current one extends, while IsCurrentState wants
	// the exact state.
	EXPECT_TRUE(O->IsInState(FName("Walking", FNAME_Add)));
	EXPECT_FALSE(O->IsCurrentState(FName("Walking", FNAME_Add)));
	// Running has no labels: Walking's are found up the chain.
	EXPECT_TRUE(O->GotoLabel(FName(NAME_Begin)));
	// Node tells whose code is running and StateNode which state the object is in. They differ
	// here because the label came from the parent state.
	EXPECT_EQ(O->StateFrame->Node, Walking);
	O->RunStateCode(0.f);
	EXPECT_EQ(Recorded, (std::vector<INT>{1}));
	EXPECT_FALSE(O->GotoLabel(FName("Missing", FNAME_Add)));
	EXPECT_EQ(O->StateFrame->Code, nullptr);

	// This object gets no state frame, so the queries answer false or None and the label jump
	// fails.
	UScriptTestObject* Plain = NewObject();
	EXPECT_FALSE(Plain->IsInState(FName("Walking", FNAME_Add)));
	EXPECT_TRUE(Plain->GetStateName().IsNone());
	EXPECT_FALSE(Plain->GotoLabel(FName(NAME_Begin)));
}

TEST_F(ScriptStates, StateFunctionsAndProbeEvents)
{
	Class->ProbeEventMask = BIT_Tick;
	Handler(Class, "Speak", 1);
	Handler(Class, "Tick", 36);
	Handler(Class, "Touch", 13);
	UState* Loud = State("Loud");
	Handler(Loud, "Speak", 2);
	Loud->IgnoredEventMask = ~BIT_Tick;
	UFunction* Talk = Function("Talk");
	FScriptAssembler A;
	// A virtual call looks in the current state first, while a global call goes to the class
	// version. Outside any state both record 1; in Loud they record 2 and then 1.
	A.VirtualCall("Speak").EndParms();
	A.GlobalCall("Speak").EndParms();
	A.VirtualCall("Tick").EndParms();
	A.ReturnNothing();
	Install(Talk, A);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();
	O->CreateStateFrame();

	Call(O, "Talk");
	Call(O, "Touch");
	EXPECT_EQ(Recorded, (std::vector<INT>{1, 1, 36, 13}));

	Recorded.clear();
	// Loud masks out Tick, so neither the call inside Talk nor the direct one records 36. Touch,
	// which ran before the state was entered, is dropped as well.
	O->GotoState(FName("Loud", FNAME_Add));
	Call(O, "Talk");
	Call(O, "Tick");
	Call(O, "Touch");
	EXPECT_EQ(Recorded, (std::vector<INT>{2, 1})) << "probe events outside the state's mask are not called";
}

// The probe switches, and the state natives reached only by number.
TEST_F(ScriptStates, ProbeSwitchesAndStatesByNumber)
{
	Class->ProbeEventMask = BIT_Tick | BIT_BeginState;
	UState* Deaf = State("Deaf");
	Deaf->IgnoredEventMask = ~BIT_Tick;
	UState* Calm = State("Calm");
	FScriptAssembler L;
	Record(L, 7);
	L.Token(Tok::Stop);
	AddLabelTable(L, Calm, {{"Begin", 0}});
	L.InstallInto(Calm);
	// Adds a class function that calls one native by number with the given operands and returns.
	// The operands are emitted at once, so the list need not outlive the call.
	auto Make = [&](const TCHAR* FunctionName, INT Native, std::vector<FEmit> Args) {
		UFunction* F = Function(FunctionName);
		FScriptAssembler A;
		A.Native(Native);
		for (FEmit& Arg : Args)
			Arg(A);
		A.EndParms().ReturnNothing();
		Install(F, A);
	};
	Make("EnableTick", 117, {NameConst("Tick")});
	Make("DisableTick", 118, {NameConst("Tick")});
	Make("EnableBegin", 117, {NameConst("Begin")});
	Make("EnableTickTwo", 117, {NameConst("Tick", 2)});
	Make("DisableTouch", 118, {NameConst("Touch")});
	Make("ToDeaf", 1113, {NameConst("Deaf"), Omitted()});
	Make("ToCalmMissing", 1113, {NameConst("Calm"), NameConst("Missing")});
	Make("Here", 1113, {Omitted(), Omitted()});
	auto Ask = [&](const TCHAR* FunctionName, const TCHAR* StateName) {
		UFunction* F = Function(FunctionName);
		FScriptAssembler A;
		// The native answers a bool while Record takes an int, so the cast turns the answer into 0
		// or 1.
		CallNative(A, NATIVE_Record, [&] {
			A.Token(Tok::PrimitiveCast).Byte(65); // bool to int
			A.Native(1282).NameConst(StateName).EndParms();
		});
		A.ReturnNothing();
		Install(F, A);
	};
	Ask("InDeaf", "Deaf");
	Ask("InObject", "Object");
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();

	// Without a state frame nothing changes, and nothing breaks.
	Call(O, "EnableTick");
	Call(O, "InObject");
	// The same question gives 1 further down, once the object has a state frame.
	EXPECT_EQ(Recorded, (std::vector<INT>{0}));
	Recorded.clear();

	O->CreateStateFrame();
	Reports.Text = "";
	// Starting from an empty mask makes the comparison exact: the bit set by EnableTick is the
	// whole mask.
	O->StateFrame->ProbeMask = 0;
	Call(O, "EnableTick");
	EXPECT_EQ(O->StateFrame->ProbeMask, BIT_Tick);
	Call(O, "DisableTick");
	EXPECT_EQ(O->StateFrame->ProbeMask, 0u);
	EXPECT_STREQ(*Reports.Text, "");
	Call(O, "EnableBegin");
	EXPECT_TRUE(Reported("Enable: 'Begin' is not a probe function"));
	Reports.Text = "";
	Call(O, "EnableTickTwo");
	EXPECT_TRUE(Reported("is not a probe function")) << "a number suffix makes no probe name";
	EXPECT_EQ(O->StateFrame->ProbeMask, 0u);
	// Disabling an event the class does not implement is harmless.
	O->StateFrame->ProbeMask = BIT_Tick;
	Call(O, "DisableTouch");
	EXPECT_EQ(O->StateFrame->ProbeMask, BIT_Tick);

	// An object in no state answers by its class chain.
	Call(O, "InObject");
	Call(O, "InDeaf");
	EXPECT_EQ(Recorded, (std::vector<INT>{1, 0}));
	Recorded.clear();

	Call(O, "ToDeaf");
	EXPECT_EQ(O->StateFrame->StateNode, Deaf);
	Call(O, "InDeaf");
	EXPECT_EQ(Recorded, (std::vector<INT>{1}));
	// A state that ignores Tick keeps it off.
	Call(O, "EnableTick");
	EXPECT_EQ(O->StateFrame->ProbeMask & BIT_Tick, 0u);

	// Without a state the current one stays; a missing label says nothing.
	Reports.Text = "";
	Call(O, "Here");
	EXPECT_EQ(O->StateFrame->StateNode, Deaf);
	// The state is entered although the label is unknown, and unlike native 113 in the test above,
	// native 1113 makes no report.
	Call(O, "ToCalmMissing");
	EXPECT_EQ(O->StateFrame->StateNode, Calm);
	EXPECT_STREQ(*Reports.Text, "");
}

TEST_F(ScriptStates, RunawayStateCodeStops)
{
	UState* Spin = State("Spin");
	FScriptAssembler S;
	Record(S, 1);
	S.Token(Tok::GotoLabel).NameConst("Begin");
	AddLabelTable(S, Spin, {{"Begin", 0}});
	S.InstallInto(Spin);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();
	O->CreateStateFrame();
	// Set before the code runs. Spin jumps back to its own Begin without end, so the limit is what
	// returns control to the test.
	ScriptLoopLimit = 500;
	O->GotoStateAndLabel(FName("Spin", FNAME_Add), FName());
	O->RunStateCode(0.f);
	EXPECT_TRUE(Reported("Runaway loop detected (over 500 iterations)"));
	EXPECT_EQ(O->StateFrame->Code, nullptr) << "the stopped code does not resume";
	size_t Runs = Recorded.size();
	// A lower bound, not an exact count, so the test does not depend on how the loop counter
	// relates to recorded values.
	EXPECT_GE(Runs, 400u);
	O->RunStateCode(0.f);
	EXPECT_EQ(Recorded.size(), Runs);
}
