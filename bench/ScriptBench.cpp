// The script machine against Lua 5.4 on the same programs, each a function
// called once per benchmark iteration with a loop count and run to its end:
//   StringBuild  100 rounds of building a 100-character string one "x" at a
//                time (s = s $ "x"), adding its length to a total.
//   VectorMath   10,000 steps of v = v + w * f; sum += VSize(v);
//                v = Normal(v).
//   IntWhile     sum += i; ++i while i < 65536 (the machine's dispatch and
//                operand reading with nothing else around them).
//   IntFor       the same sum as the compiler lays out a for loop (the
//                counter's post-increment), against Lua's numeric for.
//   Call         10,000 calls sum = Add2(sum, i) of a script function of
//                two int arguments, against a Lua function.
// The script side is bytecode as the compiler lays it out (locals, the
// operator natives by number, while loops as a conditional jump over the
// body and a jump back); the Lua side is the same program in source form,
// written with while loops and explicit counters so that both machines
// perform the same compare, branch and add per round.
//
// Vectors in the script machine are values held in the locals, and each
// operator is a native call that returns a new value. The Lua reference
// that does the same work is a table {x, y, z} per value with a local
// function per operator, each returning a new table (the usual way of
// writing vector code in Lua): VectorMath_Lua. VectorMath_LuaScalars is the
// loop written out by hand over three number locals, no calls and no
// tables: the lower bound of what Lua can do with this computation.
#include "bench/BenchRatio.h"
#include "core/object/CoreClasses.h"
#include "core/base/CoreGlobals.h"
#include "devkit/script/ScriptBuilder.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cmath>

namespace
{
	constexpr INT StringRounds = 100; // strings of 100 characters built per call
	constexpr INT StringLength = 100;
	constexpr INT VectorSteps = 10000;  // steps per call
	constexpr INT IntLoopCount = 65536; // iterations of the integer loops
	constexpr INT CallCount = 10000;    // calls per call loop

	// Token bytes the assembler does not name.
	constexpr BYTE EndOfScript = 0x53;
	constexpr INT NativeConcat = 112, NativeLen = 125, NativeLessInt = 150, NativeAddEqualInt = 161,
				  NativePreIncrementInt = 163, NativeAddInt = 146,
				  NativePostIncrementInt = 165, NativeAddEqualFloat = 184, NativeMultiplyVectorFloat = 212,
				  NativeAddVectorVector = 215, NativeVSize = 225, NativeNormal = 226;

	const char* const LuaSource = R"lua(
function string_build(n)
  local total = 0
  local i = 0
  while i < n do
    local s = ""
    local j = 0
    while j < 100 do
      s = s .. "x"
      j = j + 1
    end
    total = total + #s
    i = i + 1
  end
  return total
end

local sqrt = math.sqrt
local function vadd(a, b) return {x = a.x + b.x, y = a.y + b.y, z = a.z + b.z} end
local function vscale(a, f) return {x = a.x * f, y = a.y * f, z = a.z * f} end
local function vsize(a) return sqrt(a.x * a.x + a.y * a.y + a.z * a.z) end
local function normal(a)
  local sq = a.x * a.x + a.y * a.y + a.z * a.z
  if sq < 1e-7 then return {x = 0, y = 0, z = 0} end
  local k = 1 / sqrt(sq)
  return {x = a.x * k, y = a.y * k, z = a.z * k}
end

function vector_math(n)
  local v = {x = 1, y = 2, z = 3}
  local w = {x = 0.5, y = -0.25, z = 0.125}
  local f = 0.1
  local sum = 0.0
  local i = 0
  while i < n do
    v = vadd(v, vscale(w, f))
    sum = sum + vsize(v)
    v = normal(v)
    i = i + 1
  end
  return sum
end

function int_while(n)
  local sum = 0
  local i = 0
  while i < n do
    sum = sum + i
    i = i + 1
  end
  return sum
end

function int_for(n)
  local sum = 0
  for i = 0, n - 1 do
    sum = sum + i
  end
  return sum
end

local function add2(a, b) return a + b end

function call_loop(n)
  local sum = 0
  local i = 0
  while i < n do
    sum = add2(sum, i)
    i = i + 1
  end
  return sum
end

function vector_math_scalars(n)
  local vx, vy, vz = 1, 2, 3
  local wx, wy, wz = 0.5, -0.25, 0.125
  local f = 0.1
  local sum = 0.0
  local i = 0
  while i < n do
    vx, vy, vz = vx + wx * f, vy + wy * f, vz + wz * f
    sum = sum + sqrt(vx * vx + vy * vy + vz * vz)
    local sq = vx * vx + vy * vy + vz * vz
    if sq < 1e-7 then
      vx, vy, vz = 0, 0, 0
    else
      local k = 1 / sqrt(sq)
      vx, vy, vz = vx * k, vy * k, vz * k
    end
    i = i + 1
  end
  return sum
end
)lua";

	// Natives with their operands: Native(Number), the operands, EndParms.
	template<class F> void CallNative(FScriptAssembler& A, INT Number, F Operands)
	{
		A.Native(Number);
		Operands();
		A.EndParms();
	}

	// The class ScriptBench with its two functions, and an object of it.
	struct FScriptSide
	{
		UObject* Object = nullptr;
		UFunction* StringBuild = nullptr;
		UFunction* VectorMath = nullptr;
		UFunction* IntWhile = nullptr;
		UFunction* IntFor = nullptr;
		UFunction* CallLoop = nullptr;
	};

	// int StringBuild(int N)
	// {
	//     local int I, J, Total; local string S;
	//     I = 0;
	//     while (I < N)
	//     {
	//         S = ""; J = 0;
	//         while (J < 100) { S = S $ "x"; ++J; }
	//         Total += Len(S); ++I;
	//     }
	//     return Total;
	// }
	UFunction* MakeStringBuild(UClass* Class)
	{
		UFunction* F = MakeFunction(Class, "StringBuild");
		UIntProperty* N = AddParm<UIntProperty>(F, "N");
		AddParm<UIntProperty>(F, "ReturnValue", PF_ReturnParm);
		UIntProperty* I = AddProperty<UIntProperty>(F, "I");
		UIntProperty* J = AddProperty<UIntProperty>(F, "J");
		UIntProperty* Total = AddProperty<UIntProperty>(F, "Total");
		UStrProperty* S = AddProperty<UStrProperty>(F, "S");
		FScriptAssembler A;
		A.Token(Tok::Let).Local(I).Token(Tok::IntZero);
		INT Top = A.Here();
		INT Exit = A.JumpIfNotForward();
		CallNative(A, NativeLessInt, [&] { A.Local(I).Local(N); });
		A.Token(Tok::Let).Local(S).StringConst("");
		A.Token(Tok::Let).Local(J).Token(Tok::IntZero);
		INT InnerTop = A.Here();
		INT InnerExit = A.JumpIfNotForward();
		CallNative(A, NativeLessInt, [&] { A.Local(J).Byte(Tok::IntConstByte).Byte((BYTE)StringLength); });
		A.Token(Tok::Let).Local(S);
		CallNative(A, NativeConcat, [&] { A.Local(S).StringConst("x"); });
		CallNative(A, NativePreIncrementInt, [&] { A.Local(J); });
		A.Jump(InnerTop);
		A.PatchHere(InnerExit);
		CallNative(A, NativeAddEqualInt, [&] { A.Local(Total); CallNative(A, NativeLen, [&] { A.Local(S); }); });
		CallNative(A, NativePreIncrementInt, [&] { A.Local(I); });
		A.Jump(Top);
		A.PatchHere(Exit);
		A.Return().Local(Total);
		A.Byte(EndOfScript);
		LinkFunction(F);
		A.InstallInto(F);
		return F;
	}

	// float VectorMath(int N)
	// {
	//     local int I; local vector V, W; local float F, Sum;
	//     V = vect(1, 2, 3); W = vect(0.5, -0.25, 0.125); F = 0.1; I = 0;
	//     while (I < N)
	//     {
	//         V = V + W * F; Sum += VSize(V); V = Normal(V); ++I;
	//     }
	//     return Sum;
	// }
	UFunction* MakeVectorMath(UClass* Class, UStruct* VectorType)
	{
		UFunction* Fn = MakeFunction(Class, "VectorMath");
		UIntProperty* N = AddParm<UIntProperty>(Fn, "N");
		AddParm<UFloatProperty>(Fn, "ReturnValue", PF_ReturnParm);
		UIntProperty* I = AddProperty<UIntProperty>(Fn, "I");
		UStructProperty* V = AddStructProperty(Fn, "V", VectorType);
		UStructProperty* W = AddStructProperty(Fn, "W", VectorType);
		UFloatProperty* F = AddProperty<UFloatProperty>(Fn, "F");
		UFloatProperty* Sum = AddProperty<UFloatProperty>(Fn, "Sum");
		FScriptAssembler A;
		A.Token(Tok::Let).Local(V).VectorConst(1.f, 2.f, 3.f);
		A.Token(Tok::Let).Local(W).VectorConst(0.5f, -0.25f, 0.125f);
		A.Token(Tok::Let).Local(F).FloatConst(0.1f);
		A.Token(Tok::Let).Local(I).Token(Tok::IntZero);
		INT Top = A.Here();
		INT Exit = A.JumpIfNotForward();
		CallNative(A, NativeLessInt, [&] { A.Local(I).Local(N); });
		A.Token(Tok::Let).Local(V);
		CallNative(A, NativeAddVectorVector, [&] {
			A.Local(V);
			CallNative(A, NativeMultiplyVectorFloat, [&] { A.Local(W).Local(F); });
		});
		CallNative(A, NativeAddEqualFloat, [&] { A.Local(Sum); CallNative(A, NativeVSize, [&] { A.Local(V); }); });
		A.Token(Tok::Let).Local(V);
		CallNative(A, NativeNormal, [&] { A.Local(V); });
		CallNative(A, NativePreIncrementInt, [&] { A.Local(I); });
		A.Jump(Top);
		A.PatchHere(Exit);
		A.Return().Local(Sum);
		A.Byte(EndOfScript);
		LinkFunction(Fn);
		A.InstallInto(Fn);
		return Fn;
	}

	// int IntWhile(int N)
	// {
	//     local int I, Sum;
	//     I = 0;
	//     while (I < N) { Sum += I; ++I; }
	//     return Sum;
	// }
	// int IntFor(int N)
	// {
	//     local int I, Sum;
	//     for (I = 0; I < N; I++) Sum += I;
	//     return Sum;
	// }
	// Both have the same layout: the for loop's step is a post-increment
	// after the body.
	UFunction* MakeIntLoop(UClass* Class, const TCHAR* Name, INT StepNative)
	{
		UFunction* F = MakeFunction(Class, Name);
		UIntProperty* N = AddParm<UIntProperty>(F, "N");
		AddParm<UIntProperty>(F, "ReturnValue", PF_ReturnParm);
		UIntProperty* I = AddProperty<UIntProperty>(F, "I");
		UIntProperty* Sum = AddProperty<UIntProperty>(F, "Sum");
		FScriptAssembler A;
		A.Token(Tok::Let).Local(I).Token(Tok::IntZero);
		INT Top = A.Here();
		INT Exit = A.JumpIfNotForward();
		CallNative(A, NativeLessInt, [&] { A.Local(I).Local(N); });
		CallNative(A, NativeAddEqualInt, [&] { A.Local(Sum).Local(I); });
		CallNative(A, StepNative, [&] { A.Local(I); });
		A.Jump(Top);
		A.PatchHere(Exit);
		A.Return().Local(Sum);
		A.Byte(EndOfScript);
		LinkFunction(F);
		A.InstallInto(F);
		return F;
	}

	// int Add2(int A, int B) { return A + B; }
	// int CallLoop(int N)
	// {
	//     local int I, Sum;
	//     I = 0;
	//     while (I < N) { Sum = Add2(Sum, I); ++I; }
	//     return Sum;
	// }
	UFunction* MakeCallLoop(UClass* Class)
	{
		UFunction* Add2 = MakeFunction(Class, "Add2");
		UIntProperty* PA = AddParm<UIntProperty>(Add2, "A");
		UIntProperty* PB = AddParm<UIntProperty>(Add2, "B");
		AddParm<UIntProperty>(Add2, "ReturnValue", PF_ReturnParm);
		FScriptAssembler Body;
		Body.Return();
		CallNative(Body, NativeAddInt, [&] { Body.Local(PA).Local(PB); });
		Body.Byte(EndOfScript);
		LinkFunction(Add2);
		Body.InstallInto(Add2);

		UFunction* F = MakeFunction(Class, "CallLoop");
		UIntProperty* N = AddParm<UIntProperty>(F, "N");
		AddParm<UIntProperty>(F, "ReturnValue", PF_ReturnParm);
		UIntProperty* I = AddProperty<UIntProperty>(F, "I");
		UIntProperty* Sum = AddProperty<UIntProperty>(F, "Sum");
		FScriptAssembler A;
		A.Token(Tok::Let).Local(I).Token(Tok::IntZero);
		INT Top = A.Here();
		INT Exit = A.JumpIfNotForward();
		CallNative(A, NativeLessInt, [&] { A.Local(I).Local(N); });
		A.Token(Tok::Let).Local(Sum);
		A.FinalCall(Add2).Local(Sum).Local(I).EndParms();
		CallNative(A, NativePreIncrementInt, [&] { A.Local(I); });
		A.Jump(Top);
		A.PatchHere(Exit);
		A.Return().Local(Sum);
		A.Byte(EndOfScript);
		LinkFunction(F);
		A.InstallInto(F);
		return F;
	}

	// The object system (started when no other benchmark did), the class,
	// its functions and an object, made once and kept from the collector.
	FScriptSide& ScriptSide()
	{
		static FScriptSide Side = [] {
			FScriptSide Made;
			if (!NamesInitialized)
				FName::StaticInit();
			if (!ObjectSystemInitialized)
				UObject::InitObjectSystem();
			RegisterCoreNatives();
			UPackage* Package = UObject::CreatePackage(nullptr, "ScriptBench");
			UObject::AddToRoot(Package);
			UStruct* VectorType = MakeStruct(Package, "Vector");
			AddProperty<UFloatProperty>(VectorType, "X");
			AddProperty<UFloatProperty>(VectorType, "Y");
			AddProperty<UFloatProperty>(VectorType, "Z");
			LinkStruct(VectorType);
			UObject::AddToRoot(VectorType);
			UClass* Class = MakeScriptClass(Package, "ScriptBench", UObject::GetClassObject());
			UObject::AddToRoot(Class);
			Made.StringBuild = MakeStringBuild(Class);
			Made.VectorMath = MakeVectorMath(Class, VectorType);
			Made.IntWhile = MakeIntLoop(Class, "IntWhile", NativePreIncrementInt);
			Made.IntFor = MakeIntLoop(Class, "IntFor", NativePostIncrementInt);
			Made.CallLoop = MakeCallLoop(Class);
			FinishScriptClass(Class);
			Made.Object = UObject::ConstructObject(Class, Package, FName("Runner", FNAME_Add));
			UObject::AddToRoot(Made.Object);
			return Made;
		}();
		return Side;
	}

	// Scripting switched on for the length of a benchmark, with a result
	// block for statements (another benchmark's restart of the engine may
	// have taken the one the boot gives).
	struct FScriptingOn
	{
		UBOOL SavedEnabled;
		BYTE* SavedDiscard;
		FScriptingOn() : SavedEnabled(ScriptingEnabled),
						 SavedDiscard(DiscardResult)
		{
			alignas(16) static BYTE Discard[DISCARD_RESULT_SIZE];
			ScriptingEnabled = 1;
			if (!DiscardResult)
				DiscardResult = Discard;
		}
		~FScriptingOn()
		{
			ScriptingEnabled = SavedEnabled;
			DiscardResult = SavedDiscard;
		}
	};

	INT CallStringBuild(FScriptSide& Side, INT N)
	{
		struct
		{
			INT N;
			INT ReturnValue;
		} Parms = {N, 0};
		Side.Object->CallEvent(Side.StringBuild, &Parms);
		return Parms.ReturnValue;
	}

	FLOAT CallVectorMath(FScriptSide& Side, INT N)
	{
		struct
		{
			INT N;
			FLOAT ReturnValue;
		} Parms = {N, 0.f};
		Side.Object->CallEvent(Side.VectorMath, &Parms);
		return Parms.ReturnValue;
	}

	// Calls a script function of one int that answers an int.
	INT CallIntFunction(FScriptSide& Side, UFunction* Function, INT N)
	{
		struct
		{
			INT N;
			INT ReturnValue;
		} Parms = {N, 0};
		Side.Object->CallEvent(Function, &Parms);
		return Parms.ReturnValue;
	}

	// One Lua state with the reference functions loaded.
	lua_State* LuaSide()
	{
		static lua_State* L = [] {
			lua_State* State = luaL_newstate();
			luaL_openlibs(State);
			if (luaL_dostring(State, LuaSource) != LUA_OK)
			{
				lua_close(State);
				return (lua_State*)nullptr;
			}
			return State;
		}();
		return L;
	}

	// Calls a global Lua function of one integer; false when it fails.
	bool CallLua(lua_State* L, const char* Function, INT N, double& Out)
	{
		lua_getglobal(L, Function);
		lua_pushinteger(L, N);
		if (lua_pcall(L, 1, 1, 0) != LUA_OK)
		{
			lua_pop(L, 1);
			return false;
		}
		Out = lua_tonumber(L, -1);
		lua_pop(L, 1);
		return true;
	}

	// Both sides must compute the same answer before either is timed.
	bool SameStringResult()
	{
		FScriptingOn On;
		double Lua = 0;
		return LuaSide() && CallLua(LuaSide(), "string_build", StringRounds, Lua) &&
			Lua == (double)StringRounds * StringLength &&
			CallStringBuild(ScriptSide(), StringRounds) == StringRounds * StringLength;
	}

	bool SameVectorResult()
	{
		FScriptingOn On;
		double Tables = 0, Scalars = 0;
		if (!LuaSide() || !CallLua(LuaSide(), "vector_math", VectorSteps, Tables) ||
			!CallLua(LuaSide(), "vector_math_scalars", VectorSteps, Scalars) || Tables <= 0 || std::fabs(Tables - Scalars) > 1e-9 * Tables)
			return false;
		// Single against double precision over 10,000 sums of about 1.
		double Vm = CallVectorMath(ScriptSide(), VectorSteps);
		return std::fabs(Vm - Tables) <= 1e-3 * Tables;
	}

	// The integer programs: the script function and the Lua function of the
	// same loop, with the count each runs.
	struct FIntProgram
	{
		UFunction* FScriptSide::*Function;
		const char* LuaFunction;
		INT Count;
	};
	const FIntProgram IntWhileProgram = {&FScriptSide::IntWhile, "int_while", IntLoopCount};
	const FIntProgram IntForProgram = {&FScriptSide::IntFor, "int_for", IntLoopCount};
	const FIntProgram CallProgram = {&FScriptSide::CallLoop, "call_loop", CallCount};

	bool SameIntResult(const FIntProgram& Program)
	{
		FScriptingOn On;
		// The sum of 0 .. Count - 1.
		const double Expected = (double)Program.Count * (Program.Count - 1) / 2;
		FScriptSide& Side = ScriptSide();
		double Lua = 0;
		return LuaSide() && CallLua(LuaSide(), Program.LuaFunction, Program.Count, Lua) && Lua == Expected &&
			(double)CallIntFunction(Side, Side.*Program.Function, Program.Count) == Expected;
	}

	void ScriptIntProgram(benchmark::State& State, const FIntProgram& Program)
	{
		if (!SameIntResult(Program))
			return State.SkipWithError("the script and Lua disagree");
		FScriptingOn On;
		FScriptSide& Side = ScriptSide();
		UFunction* Function = Side.*Program.Function;
		for (auto _ : State)
			benchmark::DoNotOptimize(CallIntFunction(Side, Function, Program.Count));
		State.SetItemsProcessed(State.iterations() * Program.Count);
	}

	void LuaIntProgram(benchmark::State& State, const FIntProgram& Program)
	{
		if (!SameIntResult(Program))
			return State.SkipWithError("the script and Lua disagree");
		lua_State* L = LuaSide();
		double Out = 0;
		for (auto _ : State)
		{
			CallLua(L, Program.LuaFunction, Program.Count, Out);
			benchmark::DoNotOptimize(Out);
		}
		State.SetItemsProcessed(State.iterations() * Program.Count);
	}
	void Script_IntWhile_Vm(benchmark::State& State) { ScriptIntProgram(State, IntWhileProgram); }
	void Script_IntWhile_Lua(benchmark::State& State) { LuaIntProgram(State, IntWhileProgram); }
	void Script_IntFor_Vm(benchmark::State& State) { ScriptIntProgram(State, IntForProgram); }
	void Script_IntFor_Lua(benchmark::State& State) { LuaIntProgram(State, IntForProgram); }
	void Script_Call_Vm(benchmark::State& State) { ScriptIntProgram(State, CallProgram); }
	void Script_Call_Lua(benchmark::State& State) { LuaIntProgram(State, CallProgram); }

	void Script_StringBuild_Vm(benchmark::State& State)
	{
		if (!SameStringResult())
			return State.SkipWithError("the script and Lua disagree");
		FScriptingOn On;
		FScriptSide& Side = ScriptSide();
		for (auto _ : State)
			benchmark::DoNotOptimize(CallStringBuild(Side, StringRounds));
		State.SetItemsProcessed(State.iterations() * StringRounds * StringLength);
	}

	void Script_StringBuild_Lua(benchmark::State& State)
	{
		if (!SameStringResult())
			return State.SkipWithError("the script and Lua disagree");
		lua_State* L = LuaSide();
		double Out = 0;
		for (auto _ : State)
		{
			CallLua(L, "string_build", StringRounds, Out);
			benchmark::DoNotOptimize(Out);
		}
		State.SetItemsProcessed(State.iterations() * StringRounds * StringLength);
	}

	void Script_VectorMath_Vm(benchmark::State& State)
	{
		if (!SameVectorResult())
			return State.SkipWithError("the script and Lua disagree");
		FScriptingOn On;
		FScriptSide& Side = ScriptSide();
		for (auto _ : State)
			benchmark::DoNotOptimize(CallVectorMath(Side, VectorSteps));
		State.SetItemsProcessed(State.iterations() * VectorSteps);
	}

	void LuaVectorMath(benchmark::State& State, const char* Function)
	{
		if (!SameVectorResult())
			return State.SkipWithError("the script and Lua disagree");
		lua_State* L = LuaSide();
		double Out = 0;
		for (auto _ : State)
		{
			CallLua(L, Function, VectorSteps, Out);
			benchmark::DoNotOptimize(Out);
		}
		State.SetItemsProcessed(State.iterations() * VectorSteps);
	}
	void Script_VectorMath_Lua(benchmark::State& State) { LuaVectorMath(State, "vector_math"); }
	void Script_VectorMath_LuaScalars(benchmark::State& State) { LuaVectorMath(State, "vector_math_scalars"); }
}

BENCHMARK(Script_StringBuild_Vm);
BENCHMARK(Script_StringBuild_Lua);
BENCHMARK(Script_VectorMath_Vm);
BENCHMARK(Script_VectorMath_Lua);
BENCHMARK(Script_VectorMath_LuaScalars);
BENCHMARK(Script_IntWhile_Vm);
BENCHMARK(Script_IntWhile_Lua);
BENCHMARK(Script_IntFor_Vm);
BENCHMARK(Script_IntFor_Lua);
BENCHMARK(Script_Call_Vm);
BENCHMARK(Script_Call_Lua);
BENCH_RATIO(Script_StringBuild_Vm, Script_StringBuild_Lua);
BENCH_RATIO(Script_VectorMath_Vm, Script_VectorMath_Lua);
BENCH_RATIO(Script_VectorMath_Vm, Script_VectorMath_LuaScalars);
BENCH_RATIO(Script_IntWhile_Vm, Script_IntWhile_Lua);
BENCH_RATIO(Script_IntFor_Vm, Script_IntFor_Lua);
BENCH_RATIO(Script_Call_Vm, Script_Call_Lua);
