/*
 * Runs one script expression at a time against a test object and compares its value, result bits
 * and consumed length with what is expected. Eval and Text send numbered natives and casts through
 * RunExpression, while RunNamed and its wrappers look a native up by name and call its routine
 * directly on a frame. Both ways install their code into the fixture's single Expr, so one
 * expression is finished before the next begins. Variables on Obj keep their values between calls,
 * so the order of checks within a test matters wherever a native assigns.
 */
#include "tests/core/script/ScriptFixture.h"
#include "tests/core/script/ScriptEmit.h"
#include "core/math/Rotator.h"
#include "core/script/NativeOperands.h"
#include "core/object/ObjectLoading.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <array>
#include <climits>
#include <set>

namespace
{
	// Natives of the base class reached by number: one expression is run
	// on a test object and must consume exactly its own code.
	struct ScriptNativesTest : public ScriptTest
	{
		UIntProperty* IntVar = nullptr;
		UByteProperty* ByteVar = nullptr;
		UFloatProperty* FloatVar = nullptr;
		// Three vector variables, mainly used together as the output operands of the natives that
		// produce axes.
		UStructProperty* VecVar[3] = {};
		UStructProperty* RotVar = nullptr;
		UStrProperty* StrVar = nullptr;
		UScriptTestObject* Obj = nullptr;
		UStruct* Expr = nullptr;

		void SetUp() override
		{
			// The base SetUp comes first because it creates the Package and Class used below.
			ScriptTest::SetUp();
			IntVar = AddProperty<UIntProperty>(Class, "IntVar");
			ByteVar = AddProperty<UByteProperty>(Class, "ByteVar");
			FloatVar = AddProperty<UFloatProperty>(Class, "FloatVar");
			// Tests view these variables through ValueOf as FScriptVector and FRotator, so the
			// members must be added in the order X, Y, Z and Pitch, Yaw, Roll.
			UStruct* VectorType = MakeStruct(Package, "Vector");
			AddProperty<UFloatProperty>(VectorType, "X");
			AddProperty<UFloatProperty>(VectorType, "Y");
			AddProperty<UFloatProperty>(VectorType, "Z");
			LinkStruct(VectorType);
			UStruct* RotatorType = MakeStruct(Package, "Rotator");
			AddProperty<UIntProperty>(RotatorType, "Pitch");
			AddProperty<UIntProperty>(RotatorType, "Yaw");
			AddProperty<UIntProperty>(RotatorType, "Roll");
			LinkStruct(RotatorType);
			VecVar[0] = AddStructProperty(Class, "VecX", VectorType);
			VecVar[1] = AddStructProperty(Class, "VecY", VectorType);
			VecVar[2] = AddStructProperty(Class, "VecZ", VectorType);
			RotVar = AddStructProperty(Class, "RotVar", RotatorType);
			StrVar = AddProperty<UStrProperty>(Class, "StrVar");
			// The class is finished after its last property and before the object is made, because
			// ValueOf finds a variable in the object by the property's Offset.
			FinishScriptClass(Class);
			Obj = NewObject();
			Expr = MakeStruct(Package, "Expr");
		}

		DWORD Run(const FEmit& Emit, void* Out) { return RunExpression(Obj, Expr, Emit, Out); }
		// Runs the expression into a zeroed buffer, checks its result bits and copies the first
		// sizeof(T) bytes out. T must fit in 32 bytes and bear being copied with memcpy. Because
		// of the zeroing, an expression that writes nothing reads as 0, which the callers
		// expecting NR_NoValue rely on.
		template<class T> T Eval(const FEmit& Emit, DWORD Expect = NR_Written)
		{
			alignas(16) BYTE Buffer[32] = {};
			EXPECT_EQ(Run(Emit, Buffer), Expect);
			T V;
			memcpy(&V, Buffer, sizeof(T));
			return V;
		}
		// A string can come back in two ways: NR_Text leaves a pointer in ScriptResultText, where
		// null counts as empty, and NR_Written fills the string passed as the result. Callers
		// compare the text without caring which one was used.
		std::string Text(const FEmit& Emit)
		{
			FString Buffer;
			DWORD Bits = Run(Emit, &Buffer);
			if (Bits == NR_Text)
				return ScriptResultText ? ScriptResultText : "";
			EXPECT_EQ(Bits, NR_Written);
			return *Buffer;
		}
	};
}

TEST_F(ScriptNativesTest, IntegerArithmeticWrapsAndNeverTraps)
{
	// Division (145) by 0 gives 0, and INT_MIN / -1 stays INT_MIN. Shift counts use their low five
	// bits: 33 acts as 1, so 1 << 33 is 2, and -1 acts as 31. Right shift 149 keeps the sign,
	// while 196 shifts zeros in and turns -8 into 2147483644. Sums and products wrap, so 65536 *
	// 65536 is 0.
	struct
	{
		INT Native;
		INT A, B, Expect;
	} Cases[] = {
		{145, 7, 0, 0},
		{145, -7, 2, -3},
		{145, INT_MIN, -1, INT_MIN},
		{148, 1, 33, 2},
		{149, -8, 1, -4},
		{196, -8, 1, 2147483644},
		{148, 1, -1, INT_MIN},
		{146, INT_MAX, 1, INT_MIN},
		{147, INT_MIN, 1, INT_MAX},
		{144, 65536, 65536, 0},
		{150, -1, 0, 1},
		{151, -1, 0, 0},
		{152, 3, 3, 1},
		{153, 2, 3, 0},
		{154, 4, 4, 1},
		{155, 4, 4, 0},
		{156, 12, 10, 8},
		{157, 12, 10, 6},
		{158, 12, 10, 14},
		{249, -3, 2, -3},
		{250, -3, 2, 2},
	};
	for (auto& C : Cases)
		EXPECT_EQ(Eval<INT>(Op(C.Native, {I(C.A), I(C.B)})), C.Expect) << C.Native << " " << C.A << " " << C.B;
	EXPECT_EQ(Eval<INT>(Op(143, {I(INT_MIN)})), INT_MIN);
	EXPECT_EQ(Eval<INT>(Op(141, {I(0)})), -1);
	// The lower bound is tested before the upper one, which shows when they are swapped: with
	// bounds 10 and 0, 5 is below 10 and becomes 10, while 15 passes that test and is then cut to
	// 0.
	EXPECT_EQ(Eval<INT>(Op(251, {I(5), I(10), I(0)})), 10);
	EXPECT_EQ(Eval<INT>(Op(251, {I(15), I(10), I(0)})), 0);
	EXPECT_EQ(Eval<INT>(Op(251, {I(5), I(0), I(10)})), 5);
	// A random number below its operand: 1 leaves only 0 to choose, and limits of 0 or less also
	// give 0.
	EXPECT_EQ(Eval<INT>(Op(167, {I(0)})), 0);
	EXPECT_EQ(Eval<INT>(Op(167, {I(-5)})), 0);
	EXPECT_EQ(Eval<INT>(Op(167, {I(1)})), 0);
}

TEST_F(ScriptNativesTest, CompoundAssignmentsAndIncrements)
{
	// Byte results wrap at 256: 250 + 10 = 260 is stored and returned as 4.
	ValueOf<BYTE>(Obj, ByteVar) = 250;
	EXPECT_EQ(Eval<BYTE>(Op(135, {Var(ByteVar), B(10)})), 4);
	EXPECT_EQ(ValueOf<BYTE>(Obj, ByteVar), 4);
	ValueOf<BYTE>(Obj, ByteVar) = 255;
	// Native 139 returns the old value, so the result is 255 while the variable wraps to 0. Native
	// 138 then steps down from that 0 and returns the new value, 255.
	EXPECT_EQ(Eval<BYTE>(Op(139, {Var(ByteVar)})), 255);
	EXPECT_EQ(ValueOf<BYTE>(Obj, ByteVar), 0);
	EXPECT_EQ(Eval<BYTE>(Op(138, {Var(ByteVar)})), 255);
	EXPECT_EQ(Eval<BYTE>(Op(134, {Var(ByteVar), B(0)})), 0);

	// The product is formed as a float and cut toward zero on the way back: 7 * 0.5 = 3.5 is
	// stored as 3, and -3.5 as -3.
	ValueOf<INT>(Obj, IntVar) = 7;
	EXPECT_EQ(Eval<INT>(Op(159, {Var(IntVar), F(0.5f)})), 3);
	ValueOf<INT>(Obj, IntVar) = -7;
	EXPECT_EQ(Eval<INT>(Op(159, {Var(IntVar), F(0.5f)})), -3);
	EXPECT_EQ(Eval<INT>(Op(160, {Var(IntVar), F(0.f)})), 0);
	EXPECT_EQ(ValueOf<INT>(Obj, IntVar), 0);
	// A product too large for an int becomes INT_MAX, and NaN becomes 0.
	ValueOf<INT>(Obj, IntVar) = 1;
	EXPECT_EQ(Eval<INT>(Op(159, {Var(IntVar), F(1e30f)})), INT_MAX);
	EXPECT_EQ(Eval<INT>(Op(159, {Var(IntVar), F(NAN)})), 0);
	// Each call starts from what the last one stored: the post-increment returns INT_MAX and
	// leaves INT_MIN, the pre-decrement wraps back to INT_MAX, and adding 1 gives INT_MIN again.
	ValueOf<INT>(Obj, IntVar) = INT_MAX;
	EXPECT_EQ(Eval<INT>(Op(165, {Var(IntVar)})), INT_MAX);
	EXPECT_EQ(ValueOf<INT>(Obj, IntVar), INT_MIN);
	EXPECT_EQ(Eval<INT>(Op(164, {Var(IntVar)})), INT_MAX);
	EXPECT_EQ(Eval<INT>(Op(161, {Var(IntVar), I(1)})), INT_MIN);

	ValueOf<FLOAT>(Obj, FloatVar) = 2.f;
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(182, {Var(FloatVar), F(3.f)})), 6.f);
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(185, {Var(FloatVar), F(1.f)})), 5.f);

	// A member of None: no target, the result is left alone.
	alignas(16) BYTE Buffer[16];
	// The fill pattern makes a write to the result visible: byte 0 must still be 0xAB after the
	// call.
	memset(Buffer, 0xAB, sizeof(Buffer));
	EXPECT_EQ(Run(Op(161, {NoneMember(IntVar), I(1)}), Buffer), (DWORD)NR_NoTarget);
	EXPECT_EQ(Buffer[0], 0xAB);
	EXPECT_EQ(Run(Op(137, {NoneMember(ByteVar)}), Buffer), (DWORD)NR_NoTarget);
}

TEST_F(ScriptNativesTest, FloatOperatorsAtTheEdges)
{
	EXPECT_TRUE(std::isinf(Eval<FLOAT>(Op(170, {F(0.f), F(-1.f)}))));
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(170, {F(0.f), F(0.f)})), 1.f);
	// Negative zero compares equal to zero, so only the sign bit can show that the negation took
	// place.
	EXPECT_TRUE(std::signbit(Eval<FLOAT>(Op(169, {F(0.f)}))));
	// The remainder of a division by 0 is NaN, and otherwise it takes the sign of the dividend:
	// -5.5 with 2 leaves -1.5.
	EXPECT_TRUE(std::isnan(Eval<FLOAT>(Op(173, {F(1.f), F(0.f)}))));
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(173, {F(-5.5f), F(2.f)})), -1.5f);
	EXPECT_TRUE(std::isinf(Eval<FLOAT>(Op(172, {F(1.f), F(0.f)}))));
	// This equality has a tolerance: a difference of 0.00005 still counts as equal, one of 0.0002
	// does not.
	EXPECT_EQ(Eval<UBOOL>(Op(210, {F(1.f), F(1.00005f)})), 1u);
	EXPECT_EQ(Eval<UBOOL>(Op(210, {F(1.f), F(1.0002f)})), 0u);
	// With NaN: <, <=, == false; >, >=, != true.
	INT Expect[] = {0, 1, 0, 1, 0, 1};
	// Natives 176 to 181 are <, >, <=, >=, == and != in that order. Unlike in C++, > and >= hold
	// when an operand is NaN, as if they were the negations of <= and <, so swapping them for the
	// plain float operators would change results.
	for (INT i = 0; i < 6; i++)
	{
		EXPECT_EQ(Eval<UBOOL>(Op(176 + i, {F(NAN), F(1.f)})), (UBOOL)Expect[i]) << 176 + i;
		EXPECT_EQ(Eval<UBOOL>(Op(176 + i, {F(1.f), F(NAN)})), (UBOOL)Expect[i]) << 176 + i;
	}
	// The signs of both operands choose the quadrant: (1, -1) gives three quarters of pi, about
	// 2.356, where the arctangent of the quotient alone would give -0.785.
	EXPECT_NEAR(Eval<FLOAT>(Op(190, {F(1.f), F(-1.f)})), 2.356f, 1e-3f);
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(248, {F(0.5f), F(0.f), F(10.f)})), 5.f);
	// The blend factor is not limited to 0..1, so a factor of 2 between 0 and 10 reaches 20.
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(247, {F(2.f), F(0.f), F(10.f)})), 20.f);
	// As with the int version, the lower bound is tested first: with bounds 10 and 0, 5 becomes 10
	// and 15 becomes 0.
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(246, {F(5.f), F(10.f), F(0.f)})), 10.f);
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(246, {F(15.f), F(10.f), F(0.f)})), 0.f);
	// The two natives treat a NaN second operand differently: 244 returns the NaN and 245 returns
	// the first operand.
	EXPECT_TRUE(std::isnan(Eval<FLOAT>(Op(244, {F(1.f), F(NAN)}))));
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(245, {F(1.f), F(NAN)})), 1.f);
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(186, {F(-3.f)})), 3.f);
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(194, {F(-3.f)})), 9.f);
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(193, {F(16.f)})), 4.f);
	FLOAT R = Eval<FLOAT>(Op(195, {}));
	EXPECT_TRUE(R >= 0.f && R < 1.f);
}

TEST_F(ScriptNativesTest, ShortCircuitSkipsTheSecondOperand)
{
	// Emits a logical operator whose right operand can be skipped: the native, the left operand,
	// token 0x2B, an offset filled in later, the right operand and the end token.
	auto Logic = [&](INT Native, bool Left, FEmit Right) {
		return FEmit([=](FScriptAssembler& A) {
			A.Native(Native);
			Bool(Left)(A);
			A.Byte(0x2B);
			INT Hole = A.Hole();
			INT Start = A.Here();
			Right(A);
			A.EndParms();
			// The offset runs from the first byte of the right operand to just past the end token.
			// A native that skips by it therefore stops exactly where RunExpression expects the
			// expression to end.
			A.Patch(Hole, A.Here() - Start);
		});
	};
	// LessInt(1, 2) yields true. Native 130 with a false left side must give 0 all the same, while
	// 132 with a false left side gets its 1 only by evaluating this operand.
	FEmit Recorder = [](FScriptAssembler& A) { CallNative(A, NATIVE_LessInt, [&] { A.IntConst(1); A.IntConst(2); }); };
	EXPECT_EQ(Eval<UBOOL>(Logic(130, true, Bool(true))), 1u);
	EXPECT_EQ(Eval<UBOOL>(Logic(130, true, Bool(false))), 0u);
	EXPECT_EQ(Eval<UBOOL>(Logic(130, false, Recorder)), 0u);
	EXPECT_EQ(Eval<UBOOL>(Logic(132, true, Recorder)), 1u);
	EXPECT_EQ(Eval<UBOOL>(Logic(132, false, Recorder)), 1u);
	EXPECT_EQ(Eval<UBOOL>(Op(131, {Bool(true), Bool(true)})), 0u);
	EXPECT_EQ(Eval<UBOOL>(Op(129, {Bool(false)})), 1u);
	// The bool made from 5 must compare equal to true, although the number it came from is not 1.
	EXPECT_EQ(Eval<UBOOL>(Op(242, {Bool(true), Cast(62, I(5))})), 1u);
}

TEST_F(ScriptNativesTest, ConversionsAndTheirTexts)
{
	EXPECT_EQ(Text(Cast(82, B(0))), "0");
	EXPECT_EQ(Text(Cast(82, B(105))), "105");
	EXPECT_EQ(Text(Cast(82, B(200))), "200");
	EXPECT_EQ(Text(Cast(83, I(INT_MIN))), "-2147483648");
	EXPECT_EQ(Text(Cast(85, F(1.5f))), "1.5000");
	// Written out with all its digits this value needs 39 places before the point, so the text
	// must not be cut to the length of an ordinary number.
	EXPECT_EQ(Text(Cast(85, F(3e38f))).size() > 30, true);
	EXPECT_EQ(Text(Cast(88, Vec(1, 2, 3))), "1.0000,2.0000,3.0000");
	// Each angle is printed as its low 16 bits: -1 becomes 65535, 65536 becomes 0 and 70000
	// becomes 4464.
	EXPECT_EQ(Text(Cast(89, Rot(-1, 65536, 70000))), "65535,0,4464");
	EXPECT_EQ(Text(Cast(84, Cast(62, I(2)))), "True");
	EXPECT_EQ(Text(Cast(84, Bool(false))), "False");
	EXPECT_EQ(Text(Cast(86, [](FScriptAssembler& A) { A.Token(Tok::NoObject); })), "None");
	EXPECT_EQ(Text(Cast(87, [](FScriptAssembler& A) { A.NameConst("Hello"); })), "Hello");

	// Float to int cuts toward zero, turns NaN into 0 and stops at the int limits. The byte casts
	// below keep the low eight bits instead, so 300 becomes 44 and -1 becomes 255.
	EXPECT_EQ(Eval<INT>(Cast(68, F(-1.7f))), -1);
	EXPECT_EQ(Eval<INT>(Cast(68, F(NAN))), 0);
	EXPECT_EQ(Eval<INT>(Cast(68, F(-1e20f))), INT_MIN);
	EXPECT_EQ(Eval<BYTE>(Cast(67, F(300.f))), 44);
	EXPECT_EQ(Eval<BYTE>(Cast(61, I(-1))), 255);
	EXPECT_EQ(Eval<INT>(Cast(58, B(255))), 255);
	// 16777217 is 2^24 + 1, the first whole number a float cannot hold, so it is rounded to
	// 16777216.
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Cast(63, I(16777217))), 16777216.f);
	// Going through bool reduces 2 to 1; the original number does not survive.
	EXPECT_EQ(Eval<INT>(Cast(65, Cast(62, I(2)))), 1);
	// A full turn of 65536 counts as no rotation, so the rotator converts to false although its
	// pitch is not 0.
	EXPECT_EQ(Eval<UBOOL>(Cast(81, Rot(65536, 0, 0))), 0u);
	EXPECT_EQ(Eval<UBOOL>(Cast(79, Vec(0, 0, -1))), 1u);
	EXPECT_EQ(Eval<UBOOL>(Cast(71, [](FScriptAssembler& A) { A.Token(Tok::NoObject); })), 0u);
	EXPECT_EQ(Eval<UBOOL>(Cast(72, [](FScriptAssembler& A) { A.NameConst("None"); })), 0u);

	// Parsing passes over leading blanks and stops at the first character that is no digit. Text
	// without a number gives 0, and one too large for an int gives INT_MAX.
	EXPECT_EQ(Eval<INT>(Cast(74, S(" 42abc"))), 42);
	EXPECT_EQ(Eval<INT>(Cast(74, S("-7"))), -7);
	EXPECT_EQ(Eval<INT>(Cast(74, S("abc"))), 0);
	EXPECT_EQ(Eval<INT>(Cast(74, S("99999999999"))), INT_MAX);
	EXPECT_EQ(Eval<BYTE>(Cast(73, S("300"))), 44);
	EXPECT_EQ(Eval<BYTE>(Cast(73, S("-1"))), 255);
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Cast(76, S("1e3"))), 1000.f);
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Cast(76, S("abc"))), 0.f);
	// The words are matched first, "TRUE" as well as "true", and other text is true when its
	// number is not 0. That makes "2" true, and "yes" false because it holds no number.
	struct
	{
		const TCHAR* Text;
		UBOOL Expect;
	} Bools[] = {
		{"true", 1}, {"TRUE", 1}, {"false", 0}, {"2", 1}, {"0", 0}, {"yes", 0}, {"", 0}};
	for (auto& C : Bools)
		EXPECT_EQ(Eval<UBOOL>(Cast(75, S(C.Text))), C.Expect) << C.Text;

	FLOAT V[3] = {0, 0, 0};
	// With only two numbers in the text, the third component keeps what the result buffer held
	// before, so 9 is put there to be found again.
	V[2] = 9.f;
	{
		alignas(16) BYTE Buffer[16];
		memcpy(Buffer, V, 12);
		EXPECT_EQ(Run(Cast(77, S("1,2")), Buffer), (DWORD)NR_Written);
		memcpy(V, Buffer, 12);
		EXPECT_EQ(V[0], 1.f);
		EXPECT_EQ(V[1], 2.f);
		EXPECT_EQ(V[2], 9.f);
	}
	FRotator R = Eval<FRotator>(Cast(78, S("10, 20,30")));
	EXPECT_EQ(R, FRotator(10, 20, 30));
	// 65536 units make a full turn, so a yaw of 16384 is a quarter turn and the direction is (0,
	// 1, 0).
	std::array<FLOAT, 3> D = Eval<std::array<FLOAT, 3>>(Cast(57, Rot(0, 16384, 0)));
	EXPECT_NEAR(D[0], 0.f, 1e-4f);
	EXPECT_NEAR(D[1], 1.f, 1e-4f);
	FRotator Back = Eval<FRotator>(Cast(80, Vec(0, 10, 0)));
	// The yaw is compared within one turn, so an equal angle outside 0..65535 would pass too. A
	// direction says nothing about roll, which comes back as 0.
	EXPECT_NEAR(Back.Yaw & 0xFFFF, 16384, 1);
	EXPECT_EQ(Back.Roll, 0);

	// Native 253 rounds up to the next whole number. 257 rounds to the nearest with halves going
	// up, so 2.5 gives 3 but -2.5 gives -2.
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(253, {F(-1.5f)})), -1.f);
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(253, {F(2.25f)})), 3.f);
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(257, {F(2.5f)})), 3.f);
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(257, {F(-2.5f)})), -2.f);
}

// The numbers of the operators, functions and conversions each hold their
// native, and no number is given twice.
TEST_F(ScriptNativesTest, TableHoldsEveryNumberOnce)
{
	// The macros below are expanded once for each row of the included list. They collect the
	// numbers in these sets, where a second insert of the same number fails, and the row names in
	// Names for a lookup afterwards.
	std::set<INT> Natives, Casts;
	std::vector<std::string> Names;
// A row with a negative number is bound by name only, so it has no table entry to compare, but its
// name is still collected.
#define OBJECT_NATIVE(Name, Number) \
	if (Number >= 0) \
	{ \
		EXPECT_TRUE(Natives.insert(Number).second) << #Name; \
		EXPECT_EQ(NativeTable[Number], &UObject::exec##Name) << #Name; \
	} \
	Names.push_back("intUObjectexec" #Name);
#define OBJECT_CAST(Name, Number) \
	EXPECT_TRUE(Casts.insert(Number).second) << #Name; \
	EXPECT_EQ(CastTable[Number], &UObject::exec##Name) << #Name; \
	Names.push_back("intUObjectexec" #Name);
// These rows are the reverse: they hold a number and must not be found by name.
#define OBJECT_NUMBERED(Name, Number) \
	EXPECT_TRUE(Natives.insert(Number).second) << #Name; \
	EXPECT_EQ(NativeTable[Number], &UObject::exec##Name) << #Name; \
	EXPECT_EQ(FindObjectNative("intUObjectexec" #Name), nullptr) << #Name " has no name row";
#include "core/script/ObjectNativeList.inc"
	INT Expected[] = {129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 143, 144, 145, 146, 147, 148, 149, 150,
		151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 169, 170, 171, 172, 173, 174,
		175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 210,
		242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 253, 257,
		114, 119, 254, 255, 258, 281, 284, 303,
		142, 203, 287, 288, 289, 290, 291, 316, 317, 318, 319, 320, 229, 230,
		211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 252, 275, 276, 296, 297, 300,
		112, 115, 116, 120, 121, 122, 123, 124, 125, 126, 127, 128, 168, 234, 235, 236, 237,
		117, 118, 1113, 1282, 231, 232, 536, 543};
	// This checks presence only, so a number added to the list does not fail here, while one that
	// disappears does.
	for (INT N : Expected)
		EXPECT_TRUE(Natives.count(N)) << N;
	// Casts fill 57 to 89 without a gap except at 70, which must stay free.
	for (INT N = 57; N <= 89; N++)
		EXPECT_EQ(Casts.count(N) != 0, N != 70) << N;
	for (const std::string& Name : Names)
		EXPECT_NE(FindObjectNative(Name.c_str()), nullptr) << Name;
	EXPECT_EQ(CastTable[255], &UObject::execUnknownCode);
	EXPECT_EQ(NativeTable[4095], &UObject::execUnknownCode);
}

TEST_F(ScriptNativesTest, StringsSearchAndCutAtTheEnds)
{
	// Ordering goes by character code with capitals first, so "B" (66) is below "a" (97), and a
	// prefix is below the longer text. Native 124 ignores case for plain letters only: the
	// accented pair E9 and C9 stays different.
	struct
	{
		INT Native;
		const TCHAR* A;
		const TCHAR* B;
		UBOOL Expect;
	} Compares[] = {
		{115, "abc", "abd", 1},
		{115, "ab", "abc", 1},
		{115, "", "a", 1},
		{115, "B", "a", 1},
		{116, "a", "B", 1},
		{120, "a", "a", 1},
		{121, "a", "b", 0},
		{122, "ABC", "abc", 0},
		{123, "ABC", "abc", 1},
		{124, "ABC", "abc", 1},
		{124, "a\xE9", "A\xC9", 0},
	};
	for (auto& C : Compares)
		EXPECT_EQ(Eval<UBOOL>(Op(C.Native, {S(C.A), S(C.B)})), C.Expect) << C.Native << " " << C.A << " " << C.B;

	// 168 puts a blank between its operands even when one is empty; 112 joins them directly.
	EXPECT_EQ(Text(Op(168, {S("a"), S("")})), "a ");
	EXPECT_EQ(Text(Op(168, {S(""), S("b")})), " b");
	EXPECT_EQ(Text(Op(112, {S(""), S("")})), "");
	EXPECT_EQ(Text(Op(112, {S("ab"), S("cd")})), "abcd");

	// Positions count from 0 and case matters. An empty search text is found at 0, even in an
	// empty string, and -1 means not found.
	struct
	{
		const TCHAR* S;
		const TCHAR* T;
		INT Expect;
	} Finds[] = {
		{"abcabc", "ca", 2}, {"abc", "", 0}, {"", "a", -1}, {"", "", 0}, {"ABC", "b", -1}};
	for (auto& C : Finds)
		EXPECT_EQ(Eval<INT>(Op(126, {S(C.S), S(C.T)})), C.Expect) << C.S << " " << C.T;

	FEmit Abc = S("abcdef");
	// For 127 the cut ends at start + count, and an end below 0 acts as no limit: 2 - 5 = -3 gives
	// "cdef", whereas 2 - 1 = 1 lies before the start and gives nothing. A negative start gives
	// nothing either. 128 and 234 limit their count to the range from 0 to the length. Code 256
	// keeps only its low byte, 0, so the text is empty.
	struct
	{
		FEmit Call;
		const TCHAR* Expect;
	} Cuts[] = {
		{Op(127, {Abc, I(2), I(3)}), "cde"},
		{Op(127, {Abc, I(4), Omitted()}), "ef"},
		{Op(127, {Abc, I(6), I(2)}), ""},
		{Op(127, {Abc, I(-1), I(3)}), ""},
		{Op(127, {Abc, I(2), I(-1)}), ""},
		{Op(127, {Abc, I(0), I(-1)}), "abcdef"},
		{Op(127, {Abc, I(2), I(-5)}), "cdef"},
		{Op(128, {Abc, I(-3)}), ""},
		{Op(128, {Abc, I(10)}), "abcdef"},
		{Op(234, {Abc, I(2)}), "ef"},
		{Op(234, {Abc, I(0)}), ""},
		{Op(234, {Abc, I(99)}), "abcdef"},
		{Op(235, {S("a-z{\xE9")}), "A-Z{\xE9"},
		{Op(236, {I(65)}), "A"},
		{Op(236, {I(256)}), ""},
		{Op(236, {I(-1)}), "\xFF"},
	};
	for (auto& C : Cuts)
		EXPECT_EQ(Text(C.Call), C.Expect);
	EXPECT_EQ(Eval<INT>(Op(237, {S("A")})), 65);
	EXPECT_EQ(Eval<INT>(Op(237, {S("")})), 0);
	// Characters are signed here, so E9 is read as 233 - 256 = -23.
	EXPECT_EQ(Eval<INT>(Op(237, {S("\xE9")})), -23);
	EXPECT_EQ(Eval<INT>(Op(125, {S("")})), 0);
	EXPECT_EQ(Eval<INT>(Op(125, {S("abc")})), 3);
}

TEST_F(ScriptNativesTest, StringResultsAssignedToTheirOwnOperand)
{
	// StrVar = <native>(... StrVar ...): the result replaces the text its
	// operands borrow.
	FEmit V = Var(StrVar);
	struct
	{
		const TCHAR* Before;
		FEmit Value;
		const TCHAR* After;
	} Cases[] = {
		{"ab", Op(112, {V, S("x")}), "abx"},
		{"ab", Op(112, {S("x"), V}), "xab"},
		{"ab", Op(112, {V, V}), "abab"},
		{"ab", Op(168, {V, V}), "ab ab"},
		{"", Op(112, {V, V}), ""},
		{"abc", Op(127, {V, I(1), I(1)}), "b"},
		{"abc", Op(128, {V, I(2)}), "ab"},
		{"abc", Op(234, {V, I(0)}), ""},
		{"a-z", Op(235, {V}), "A-Z"},
	};
	// This refers to the variable's storage inside Obj, so it shows what each assignment stored
	// there.
	FString& Value = ValueOf<FString>(Obj, StrVar);
	for (auto& C : Cases)
	{
		Value = C.Before;
		// Captures by reference, which works because the closure is run within the same pass of
		// the loop, while C and V still exist.
		FEmit Let = [&](FScriptAssembler& A) {
			A.Token(Tok::Let);
			V(A);
			C.Value(A);
		};
		EXPECT_EQ(Run(Let, DiscardResult), (DWORD)NR_NoValue);
		EXPECT_STREQ(*Value, C.After) << C.Before;
		// The block holds exactly the text (nothing for the empty text).
		EXPECT_EQ(Value.Max, Value.Num) << C.After;
		// Num counts the terminating zero: "abx" needs 4, while an empty text holds no characters
		// at all and has 0.
		EXPECT_EQ(Value.Num, C.After[0] ? (INT)strlen(C.After) + 1 : 0) << C.After;
	}
	Value = "";
}

namespace
{
	// The tolerance is absolute and applies to each component. A NaN component fails, because
	// every comparison with NaN is false.
	bool Near(const FScriptVector& V, FLOAT X, FLOAT Y, FLOAT Z, FLOAT Tol = 1e-5f)
	{
		return fabsf(V.X - X) <= Tol && fabsf(V.Y - Y) <= Tol && fabsf(V.Z - Z) <= Tol;
	}
	std::string Show(const FScriptVector& V)
	{
		return std::to_string(V.X) + "," + std::to_string(V.Y) + "," + std::to_string(V.Z);
	}
	// A native bound by name only, called on its operands and the end token
	// with the result buffer Out.
	DWORD RunNamed(ScriptNativesTest& Test, const TCHAR* Name, const std::vector<FEmit>& Args, void* Out)
	{
		// A missing row fails the test and returns early, since there would be no routine to call.
		FNativeRow* Row = FindObjectNative(Name);
		EXPECT_NE(Row, nullptr) << Name;
		if (!Row)
			return 0;
		// No native token is emitted because the routine is called directly: the code starts at
		// the first operand, where the frame stands once Step has read the token of a numbered
		// call.
		FScriptAssembler A;
		for (const FEmit& Arg : Args)
			Arg(A);
		A.EndParms();
		INT End = A.Here();
		A.Token(Tok::Nothing);
		A.InstallInto(Test.Expr);
		FFrame Frame(Test.Obj, Test.Expr, Test.Expr->Script);
		DWORD Bits = Row->Routine(Test.Obj, Frame, Out);
		EXPECT_EQ(Frame.Code - Test.Expr->Script, End) << Name;
		return Bits;
	}
	template<class T> T CallNamed(ScriptNativesTest& Test, const TCHAR* Name, std::vector<FEmit> Args, DWORD Expect = NR_Written)
	{
		alignas(16) BYTE Buffer[32] = {};
		EXPECT_EQ(RunNamed(Test, Name, Args, Buffer), Expect) << Name;
		T V;
		memcpy(&V, Buffer, sizeof(T));
		return V;
	}
	// The same with a string result.
	std::string CallNamedText(ScriptNativesTest& Test, const TCHAR* Name, std::vector<FEmit> Args)
	{
		FString Buffer;
		// Only a result written into the string is accepted here; unlike Text, this does not look
		// at ScriptResultText.
		EXPECT_EQ(RunNamed(Test, Name, Args, &Buffer), (DWORD)NR_Written) << Name;
		return *Buffer;
	}
	std::string Show(const FRotator& R)
	{
		return std::to_string(R.Pitch) + "," + std::to_string(R.Yaw) + "," + std::to_string(R.Roll);
	}
}

TEST_F(ScriptNativesTest, RotatorOperatorsAndIntegerAngles)
{
	// Sums wrap in each component, while scaling works in floats and cuts toward zero: (3, -3, 7)
	// * 1.5 = (4.5, -4.5, 10.5) becomes (4, -4, 10). Scaled values stop at the int limits, so 5 /
	// 0 gives INT_MAX, while 0 / 0 is NaN and gives 0.
	struct
	{
		FEmit Call;
		FRotator Expect;
	} Rotators[] = {
		{Op(316, {Rot(1, INT_MAX, -3), Rot(1, 1, 3)}), FRotator(2, INT_MIN, 0)},
		{Op(317, {Rot(1, INT_MIN, 0), Rot(2, 1, 0)}), FRotator(-1, INT_MAX, 0)},
		{Op(289, {Rot(3, -3, 7), F(2.f)}), FRotator(1, -1, 3)},
		{Op(287, {Rot(3, -3, 7), F(1.5f)}), FRotator(4, -4, 10)},
		{Op(288, {F(-0.5f), Rot(3, -3, 7)}), FRotator(-1, 1, -3)},
		{Op(287, {Rot(1, -1, 0), F(1e30f)}), FRotator(INT_MAX, INT_MIN, 0)},
		{Op(289, {Rot(0, 5, 0), F(0.f)}), FRotator(0, INT_MAX, 0)},
	};
	for (auto& C : Rotators)
	{
		FRotator R = Eval<FRotator>(C.Call);
		EXPECT_EQ(R, C.Expect) << Show(R);
	}

	// Equality compares the stored numbers, so 65536 and 0 differ although they face the same way.
	EXPECT_EQ(Eval<UBOOL>(Op(142, {Rot(0, 65536, 0), Rot(0, 0, 0)})), 0u);
	EXPECT_EQ(Eval<UBOOL>(Op(203, {Rot(0, 65536, 0), Rot(0, 0, 0)})), 1u);
	EXPECT_EQ(Eval<UBOOL>(Op(142, {Rot(1, 2, 3), Rot(1, 2, 3)})), 1u);

	// The assignments build on each other: (3, -3, 7) / 2 is (1, -1, 3), times 4 is (4, -4, 12),
	// plus 1 is (5, -3, 13), minus 5 is (0, -8, 8). The fraction lost in the first step does not
	// come back.
	ValueOf<FRotator>(Obj, RotVar) = FRotator(3, -3, 7);
	EXPECT_EQ(Eval<FRotator>(Op(291, {Var(RotVar), F(2.f)})), FRotator(1, -1, 3));
	EXPECT_EQ(ValueOf<FRotator>(Obj, RotVar), FRotator(1, -1, 3));
	EXPECT_EQ(Eval<FRotator>(Op(290, {Var(RotVar), F(4.f)})), FRotator(4, -4, 12));
	EXPECT_EQ(Eval<FRotator>(Op(318, {Var(RotVar), Rot(1, 1, 1)})), FRotator(5, -3, 13));
	EXPECT_EQ(Eval<FRotator>(Op(319, {Var(RotVar), Rot(5, 5, 5)})), FRotator(0, -8, 8));
	EXPECT_EQ(ValueOf<FRotator>(Obj, RotVar), FRotator(0, -8, 8));
	alignas(16) BYTE Buffer[16];
	memset(Buffer, 0xAB, sizeof(Buffer));
	EXPECT_EQ(Run(Op(318, {NoneMember(RotVar), Rot(1, 1, 1)}), Buffer), (DWORD)NR_NoTarget);
	EXPECT_EQ(Run(Op(290, {NoneMember(RotVar), F(2.f)}), Buffer), (DWORD)NR_NoTarget);
	EXPECT_EQ(Buffer[0], 0xAB);

	// Diff is B - A folded into -32768..32767: 100 - 65500 = -65400, and adding 65536 gives 136.
	// Clockwise is 1 where Diff is negative, except at the exact half turn of -32768, where it is
	// 0.
	struct
	{
		INT A, B, Diff;
		UBOOL Clockwise;
	} Angles[] = {
		{0, 40000, -25536, 1},
		{40000, 0, 25536, 0},
		{0, 32768, -32768, 0},
		{100, 0, -100, 1},
		{0, 100, 100, 0},
		{65500, 100, 136, 0},
		{INT_MIN, INT_MAX, -1, 1},
	};
	for (auto& C : Angles)
	{
		EXPECT_EQ(CallNamed<INT>(*this, "intUObjectexecAngleDiff", {I(C.A), I(C.B)}), C.Diff) << C.A << " " << C.B;
		EXPECT_EQ(CallNamed<UBOOL>(*this, "intUObjectexecClockwiseFrom_IntInt", {I(C.A), I(C.B)}), C.Clockwise) << C.A << " " << C.B;
	}
	// Each angle is folded into -32768..32767, so 40000 becomes 40000 - 65536 = -25536, and 32768
	// lands on the lower end.
	EXPECT_EQ(CallNamed<FRotator>(*this, "intUObjectexecNormalize", {Rot(65536, 40000, -40000)}), FRotator(0, -25536, 25536));
	EXPECT_EQ(CallNamed<FRotator>(*this, "intUObjectexecNormalize", {Rot(32768, -32768, 32767)}), FRotator(-32768, -32768, 32767));

	// The values are random, so the checks are on ranges and are repeated; roll is 0 unless the
	// operand asks for it.
	for (INT i = 0; i < 50; i++)
	{
		FRotator R = Eval<FRotator>(Op(320, {Bool(false)}));
		EXPECT_EQ(R.Roll, 0);
		EXPECT_TRUE(R.Pitch >= -65534 && R.Pitch <= 65534 && R.Yaw >= -65534 && R.Yaw <= 65534) << Show(R);
		R = Eval<FRotator>(Op(320, {Bool(true)}));
		EXPECT_TRUE(R.Roll >= -65534 && R.Roll <= 65534);
	}
}

TEST_F(ScriptNativesTest, VectorOperatorsAndLengths)
{
	FEmit A = Vec(1.f, -2.f, 3.f), B = Vec(4.f, 5.f, -6.f);
	// A vector too short to have a direction normalises to zero. The mirror (300) brings its
	// normal to unit length first: used as it is, (0, 5, 0) would turn Y from -1 into 49 instead
	// of 1. A normal that is too short leaves the vector unchanged.
	struct
	{
		FEmit Call;
		FLOAT X, Y, Z;
	} Vectors[] = {
		{Op(211, {A}), -1.f, 2.f, -3.f},
		{Op(212, {A, F(2.f)}), 2.f, -4.f, 6.f},
		{Op(213, {F(-1.f), A}), -1.f, 2.f, -3.f},
		{Op(214, {Vec(2.f, 4.f, -8.f), F(4.f)}), 0.5f, 1.f, -2.f},
		{Op(215, {A, B}), 5.f, 3.f, -3.f},
		{Op(216, {A, B}), -3.f, -7.f, 9.f},
		{Op(296, {A, B}), 4.f, -10.f, -18.f},
		{Op(220, {Vec(1, 0, 0), Vec(0, 1, 0)}), 0.f, 0.f, 1.f},
		{Op(220, {A, B}), -3.f, 18.f, 13.f},
		{Op(226, {Vec(3.f, 0.f, 4.f)}), 0.6f, 0.f, 0.8f},
		{Op(226, {Vec(1e-4f, 1e-4f, 1e-4f)}), 0.f, 0.f, 0.f},
		{Op(300, {Vec(1.f, -1.f, 0.f), Vec(0.f, 5.f, 0.f)}), 1.f, 1.f, 0.f},
		{Op(300, {Vec(1.f, -1.f, 2.f), Vec(1e-4f, 0.f, 0.f)}), 1.f, -1.f, 2.f},
	};
	for (auto& C : Vectors)
	{
		FScriptVector V = Eval<FScriptVector>(C.Call);
		EXPECT_TRUE(Near(V, C.X, C.Y, C.Z)) << Show(V) << " want " << C.X << "," << C.Y << "," << C.Z;
	}
	// Division by 0 is not intercepted: nonzero components become infinite and the zero one
	// becomes NaN.
	FScriptVector Inf = Eval<FScriptVector>(Op(214, {Vec(1.f, 0.f, -1.f), F(0.f)}));
	EXPECT_TRUE(std::isinf(Inf.X) && std::isnan(Inf.Y) && std::isinf(Inf.Z));

	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(219, {A, B})), -24.f);
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Op(225, {Vec(3.f, 4.f, 12.f)})), 13.f);
	// The three lengths differ in what they add up: 9 + 16 + 144 = 169 with Z, 9 + 16 = 25 without
	// it, and 5 as the root of that.
	EXPECT_FLOAT_EQ(CallNamed<FLOAT>(*this, "intUObjectexecVSizeSquared", {Vec(3.f, 4.f, 12.f)}), 169.f);
	EXPECT_FLOAT_EQ(CallNamed<FLOAT>(*this, "intUObjectexecVSizeSquared2D", {Vec(3.f, 4.f, 12.f)}), 25.f);
	EXPECT_FLOAT_EQ(CallNamed<FLOAT>(*this, "intUObjectexecVSizeIgnoreZ", {Vec(3.f, 4.f, 12.f)}), 5.f);
	// Vector equality is exact, so 0.0001 is enough to differ, and a NaN component makes a vector
	// unequal even to itself.
	EXPECT_EQ(Eval<UBOOL>(Op(217, {A, A})), 1u);
	EXPECT_EQ(Eval<UBOOL>(Op(217, {A, Vec(1.f, -2.f, 3.0001f)})), 0u);
	EXPECT_EQ(Eval<UBOOL>(Op(217, {Vec(NAN, 0, 0), Vec(NAN, 0, 0)})), 0u);
	EXPECT_EQ(Eval<UBOOL>(Op(218, {Vec(NAN, 0, 0), Vec(NAN, 0, 0)})), 1u);
	EXPECT_EQ(Eval<UBOOL>(Op(218, {A, A})), 0u);

	// V refers to the variable that the next five operators change in turn: (1, 2, 3), then (5, 7,
	// -3), (4, 6, -4), (8, 3, 4), (4, 1.5, 2) and finally (2, 0.75, 1).
	FScriptVector& V = ValueOf<FScriptVector>(Obj, VecVar[0]);
	V = {1.f, 2.f, 3.f};
	EXPECT_TRUE(Near(Eval<FScriptVector>(Op(223, {Var(VecVar[0]), B})), 5.f, 7.f, -3.f));
	EXPECT_TRUE(Near(Eval<FScriptVector>(Op(224, {Var(VecVar[0]), Vec(1.f, 1.f, 1.f)})), 4.f, 6.f, -4.f));
	EXPECT_TRUE(Near(Eval<FScriptVector>(Op(297, {Var(VecVar[0]), Vec(2.f, 0.5f, -1.f)})), 8.f, 3.f, 4.f));
	EXPECT_TRUE(Near(Eval<FScriptVector>(Op(221, {Var(VecVar[0]), F(0.5f)})), 4.f, 1.5f, 2.f));
	FScriptVector Divided = Eval<FScriptVector>(Op(222, {Var(VecVar[0]), F(2.f)}));
	EXPECT_TRUE(Near(Divided, 2.f, 0.75f, 1.f));
	// The returned value and the stored one must match bit for bit, not just within a tolerance.
	EXPECT_EQ(memcmp(&Divided, &V, sizeof(V)), 0);
	alignas(16) BYTE Buffer[16];
	memset(Buffer, 0xAB, sizeof(Buffer));
	// The member used is the one V refers to, but reached through None. A native that fell back on
	// Obj would therefore change V, which is compared again below.
	for (INT Native : {223, 224, 297})
		EXPECT_EQ(Run(Op(Native, {NoneMember(VecVar[0]), B}), Buffer), (DWORD)NR_NoTarget) << Native;
	for (INT Native : {221, 222})
		EXPECT_EQ(Run(Op(Native, {NoneMember(VecVar[0]), F(2.f)}), Buffer), (DWORD)NR_NoTarget) << Native;
	EXPECT_EQ(Buffer[0], 0xAB);
	EXPECT_TRUE(Near(V, 2.f, 0.75f, 1.f));

	for (INT i = 0; i < 100; i++)
	{
		FScriptVector R = Eval<FScriptVector>(Op(252, {}));
		EXPECT_NEAR(sqrtf(R.X * R.X + R.Y * R.Y + R.Z * R.Z), 1.f, 1e-5f);
	}
}

TEST_F(ScriptNativesTest, RotationAxesAndFrames)
{
	// A quarter turn of yaw carries X to Y and Y to -X. A quarter turn of pitch raises X to Z and
	// tips Z over to -X.
	struct
	{
		FRotator R;
		FScriptVector X, Y, Z;
	} Axes[] = {
		{FRotator(0, 0, 0), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
		{FRotator(0, 16384, 0), {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
		{FRotator(16384, 0, 0), {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
	};
	FScriptVector* Out[3];
	// These pointers lead into Obj itself, so outputs the script writes through Axis(i) can be
	// read here, and values set here become its operands.
	for (INT i = 0; i < 3; i++)
		Out[i] = &ValueOf<FScriptVector>(Obj, VecVar[i]);
	auto Axis = [&](INT i) { return Var(VecVar[i]); };
	for (auto& C : Axes)
	{
		FEmit Rotation = Rot(C.R.Pitch, C.R.Yaw, C.R.Roll);
		// The axes come back through the variables only: the call reports NR_NoValue and the
		// zeroed buffer stays 0.
		EXPECT_EQ(Eval<INT>(Op(229, {Rotation, Axis(0), Axis(1), Axis(2)}), NR_NoValue), 0);
		EXPECT_TRUE(Near(*Out[0], C.X.X, C.X.Y, C.X.Z)) << Show(*Out[0]);
		EXPECT_TRUE(Near(*Out[1], C.Y.X, C.Y.Y, C.Y.Z)) << Show(*Out[1]);
		EXPECT_TRUE(Near(*Out[2], C.Z.X, C.Z.Y, C.Z.Z)) << Show(*Out[2]);
		// (1, 0, 0) >> R is the facing axis; the unrotated axes are the transpose.
		EXPECT_TRUE(Near(Eval<FScriptVector>(Op(276, {Vec(1, 0, 0), Rotation})), C.X.X, C.X.Y, C.X.Z));
		EXPECT_EQ(Eval<INT>(Op(230, {Rotation, Axis(0), Axis(1), Axis(2)}), NR_NoValue), 0);
		// Being transposed, the first output collects the X parts of the three axes, the second
		// their Y parts and the third their Z parts.
		EXPECT_TRUE(Near(*Out[0], C.X.X, C.Y.X, C.Z.X)) << Show(*Out[0]);
		EXPECT_TRUE(Near(*Out[1], C.X.Y, C.Y.Y, C.Z.Y)) << Show(*Out[1]);
		EXPECT_TRUE(Near(*Out[2], C.X.Z, C.Y.Z, C.Z.Z)) << Show(*Out[2]);
	}

	// An output that names no variable is skipped; the others are written.
	*Out[0] = *Out[1] = *Out[2] = {9, 9, 9};
	EXPECT_EQ(Eval<INT>(Op(229, {Rot(0, 16384, 0), Axis(0), NoneMember(VecVar[1]), Axis(2)}), NR_NoValue), 0);
	EXPECT_TRUE(Near(*Out[0], 0, 1, 0));
	EXPECT_TRUE(Near(*Out[1], 9, 9, 9));
	EXPECT_TRUE(Near(*Out[2], 0, 0, 1));

	// A vector taken to a frame's local space and back.
	FEmit R = Rot(3000, -12000, 7000);
	FScriptVector Local = Eval<FScriptVector>(Op(275, {Vec(3.f, -4.f, 5.f), R}));
	FScriptVector Back = Eval<FScriptVector>(Op(276, {Vec(Local.X, Local.Y, Local.Z), R}));
	// Two rotations add up their rounding errors, so the tolerance is wider than the default.
	EXPECT_TRUE(Near(Back, 3.f, -4.f, 5.f, 1e-4f)) << Show(Back);

	// The rotation of a frame's axes.
	EXPECT_EQ(Eval<INT>(Op(229, {Rot(0, 16384, 0), Axis(0), Axis(1), Axis(2)}), NR_NoValue), 0);
	// The axes just written go back in as constants, and the angles must come out exact even if
	// the axes carry small rounding errors.
	FRotator Ortho = CallNamed<FRotator>(*this, "intUObjectexecOrthoRotation",
		{Vec(Out[0]->X, Out[0]->Y, Out[0]->Z), Vec(Out[1]->X, Out[1]->Y, Out[1]->Z), Vec(Out[2]->X, Out[2]->Y, Out[2]->Z)});
	EXPECT_EQ(Ortho, FRotator(0, 16384, 0)) << Show(Ortho);

	// Inversion of a frame; a singular one counts its determinant as 1.
	*Out[0] = {2, 0, 0};
	*Out[1] = {0, 4, 0};
	*Out[2] = {0, 0, 8};
	EXPECT_EQ(Eval<INT>(Op(227, {Axis(0), Axis(1), Axis(2)}), NR_NoValue), 0);
	EXPECT_TRUE(Near(*Out[0], 0.5f, 0, 0));
	EXPECT_TRUE(Near(*Out[1], 0, 0.25f, 0));
	EXPECT_TRUE(Near(*Out[2], 0, 0, 0.125f));
	*Out[0] = {1, 2, 0};
	*Out[1] = {0, 1, 0};
	*Out[2] = {0, 0, 1};
	EXPECT_EQ(Eval<INT>(Op(227, {Axis(0), Axis(1), Axis(2)}), NR_NoValue), 0);
	// The determinant is 1 here, so this checks where the off-diagonal part goes: the 2 must
	// return as -2 in the same place.
	EXPECT_TRUE(Near(*Out[0], 1, -2, 0)) << Show(*Out[0]);
	EXPECT_TRUE(Near(*Out[1], 0, 1, 0)) << Show(*Out[1]);
	*Out[0] = *Out[1] = *Out[2] = {0, 0, 0};
	EXPECT_EQ(Eval<INT>(Op(227, {Axis(0), Axis(1), Axis(2)}), NR_NoValue), 0);
	// Dividing by 1 instead of the determinant 0 keeps the result at zero; a real division would
	// give NaN.
	EXPECT_TRUE(Near(*Out[0], 0, 0, 0) && Near(*Out[1], 0, 0, 0) && Near(*Out[2], 0, 0, 0));
	*Out[0] = {2, 0, 0};
	alignas(16) BYTE Buffer[16];
	// Inversion needs all three targets. If one is missing it writes none of them, unlike native
	// 229 above, which skips only the missing output.
	EXPECT_EQ(Run(Op(227, {Axis(0), NoneMember(VecVar[1]), Axis(2)}), Buffer), (DWORD)NR_NoTarget);
	EXPECT_TRUE(Near(*Out[0], 2, 0, 0));
}

TEST_F(ScriptNativesTest, ObjectNameAndClassQuestions)
{
	auto Object = [](const void* P) { return FEmit([=](FScriptAssembler& A) { A.ObjectConst(P); }); };
	FEmit None = [](FScriptAssembler& A) { A.Token(Tok::NoObject); };
	UObject* Other = NewObject();
	// Name equality includes the number, so Alpha with 0 and Alpha with 2 differ. For 258 a class
	// counts as a child of itself, the order of operands matters, and None on either side gives 0.
	// Native 303 accepts the name of the object's own class and of a base class.
	struct
	{
		FEmit Call;
		UBOOL Expect;
	} Cases[] = {
		{Op(114, {Object(Obj), Object(Obj)}), 1},
		{Op(114, {Object(Obj), Object(Other)}), 0},
		{Op(119, {Object(Obj), None}), 1},
		{Op(114, {None, None}), 1},
		{Op(254, {NameConst("Alpha", 0), NameConst("Alpha", 0)}), 1},
		{Op(254, {NameConst("Alpha", 0), NameConst("Alpha", 2)}), 0},
		{Op(255, {NameConst("Alpha", 0), NameConst("Alpha", 2)}), 1},
		{Op(255, {NameConst("Alpha", 0), NameConst("Beta", 0)}), 1},
		{Op(258, {Object(Class), Object(Class)}), 1},
		{Op(258, {Object(Class), None}), 0},
		{Op(258, {None, Object(Class)}), 0},
		{Op(258, {Object(Class), Object(UObject::GetClassObject())}), 1},
		{Op(258, {Object(UObject::GetClassObject()), Object(Class)}), 0},
		{Op(303, {NameConst("Object", 0)}), 1},
		{Op(303, {NameConst(Class->GetName(), 0)}), 1},
		{Op(303, {NameConst("NoSuchClass", 0)}), 0},
	};
	for (auto& C : Cases)
		EXPECT_EQ(Eval<UBOOL>(C.Call), C.Expect);

	EXPECT_EQ(Eval<FName>(Op(284, {})), Obj->GetStateName());
	// The state question can only be answered with yes when the object has a state frame with a
	// node, so the check depends on that.
	if (Obj->StateFrame && Obj->StateFrame->StateNode)
	{
		// The state name is emitted as the FName itself; building it from text through NameConst
		// would replace its number.
		EXPECT_EQ(Eval<UBOOL>(Op(281, {[&](FScriptAssembler& A) { A.Byte(Tok::NameConst).Name(Obj->GetStateName()); }})), 1u);
	}
	EXPECT_EQ(Eval<UBOOL>(Op(281, {NameConst("NoSuchState", 0)})), 0u);

	// Neither an object that is no enum nor None may fail here; both give the None name.
	EXPECT_TRUE(CallNamed<FName>(*this, "intUObjectexecGetEnum", {Object(Obj), I(0)}).IsNone());
	EXPECT_TRUE(CallNamed<FName>(*this, "intUObjectexecGetEnum", {None, I(0)}).IsNone());
	EXPECT_EQ(CallNamed<UBOOL>(*this, "intUObjectexecIsUsingOnlineEngine", {}), IsOfflineBuild() ? 0u : 1u);
}

TEST_F(ScriptNativesTest, FindLoadDeleteAndTheGameBeginFlag)
{
	auto Object = [](const void* P) { return FEmit([=](FScriptAssembler& A) { A.ObjectConst(P); }); };
	FEmit None = [](FScriptAssembler& A) { A.Token(Tok::NoObject); };
	// Path is kept as a local because S stores only the pointer and the emitters run later.
	const std::string Path = UObject::PathNameOf(Obj);
	const TCHAR* Bare = Obj->GetName();

	// A bare name only finds top-level objects; the dotted path names the package.
	EXPECT_EQ(CallNamed<UObject*>(*this, "intUObjectexecFindObject", {S(Bare), None}), nullptr);
	EXPECT_EQ(CallNamed<UObject*>(*this, "intUObjectexecFindObject", {S(Path.c_str()), None}), Obj);
	EXPECT_EQ(CallNamed<UObject*>(*this, "intUObjectexecFindObject", {S(Path.c_str()), Object(Class)}), Obj);
	// The class operand filters the result: the path is right, but the object is no package.
	EXPECT_EQ(CallNamed<UObject*>(*this, "intUObjectexecFindObject", {S(Path.c_str()), Object(UPackage::GetClassObject())}), nullptr);
	EXPECT_EQ(CallNamed<UObject*>(*this, "intUObjectexecFindObject", {S("ScriptVmTest"), None}), Package);

	EXPECT_EQ(CallNamed<UObject*>(*this, "intUObjectexecDynamicLoadObject", {S(""), None, Bool(true)}), nullptr);
	EXPECT_EQ(CallNamed<UObject*>(*this, "intUObjectexecDynamicLoadObject", {S(Path.c_str()), Object(Class), Bool(true)}), Obj);

	// Once the game has begun nothing is loaded: a missing package is not even made.
	CallNamed<UBOOL>(*this, "intUObjectexecSetGameBegin", {Bool(true)}, NR_NoValue);
	EXPECT_EQ(GGameBegun, 1u);
	// Both build configurations have to refuse. EngineRunning is set for the offline one only.
	for (EBuildConfig Config : {BUILD_Online, BUILD_Offline})
	{
		BuildConfig = Config;
		EngineRunning = Config == BUILD_Offline;
		EXPECT_EQ(CallNamed<UObject*>(*this, "intUObjectexecDynamicLoadObject", {S("NotLoaded.Thing"), None, Omitted()}), nullptr);
		// The failed load must not leave an empty package behind either.
		EXPECT_EQ(UObject::FindObjectByName(nullptr, nullptr, "NotLoaded"), nullptr);
		// An object already in memory is still returned, because that requires no loading.
		EXPECT_EQ(CallNamed<UObject*>(*this, "intUObjectexecDynamicLoadObject", {S(Path.c_str()), None, Omitted()}), Obj);
	}
	BuildConfig = BUILD_Online;
	// TearDown restores BuildConfig but neither this flag nor the game-begin flag, so both are put
	// back here.
	EngineRunning = 0;
	CallNamed<UBOOL>(*this, "intUObjectexecSetGameBegin", {Bool(false)}, NR_NoValue);
	EXPECT_EQ(GGameBegun, 0u);

	// A separate object is deleted so that Obj, on which the natives run, stays alive.
	UObject* Doomed = NewObject();
	CallNamed<UBOOL>(*this, "intUObjectexecdelete", {Object(Doomed)}, NR_NoValue);
	EXPECT_FALSE(UObject::IsValidObject(Doomed));
	CallNamed<UBOOL>(*this, "intUObjectexecdelete", {None}, NR_NoValue);
	// Two operands of any kind, evaluated and ignored.
	CallNamed<UBOOL>(*this, "intUObjectexecStaticBreakTesselScript", {S("x"), Vec(1, 2, 3)}, NR_NoValue);
}

TEST_F(ScriptNativesTest, PropertyTextsLocalisedTextsAndTheLog)
{
	ValueOf<INT>(Obj, IntVar) = 42;
	// The text natives handle only properties with this flag. ByteVar is left without it and
	// serves as the refused case, and FloatVar gets PF_Const as well, which blocks writing.
	IntVar->SetFlags(OF_Importable);
	FloatVar->SetFlags(OF_Importable);
	FloatVar->PropFlags |= PF_Const;
	const TCHAR* Get = "intUObjectexecGetPropertyText";
	const TCHAR* Set = "intUObjectexecSetPropertyText";
	EXPECT_EQ(CallNamedText(*this, Get, {S("intvar")}), "42") << "the search ignores letter case";
	EXPECT_EQ(CallNamedText(*this, Get, {S("NoSuchProperty")}), "");
	EXPECT_EQ(CallNamedText(*this, Get, {S("ByteVar")}), "") << "not public";
	// The setter reports NR_NoValue whether or not it stored anything, so each case reads the
	// variable itself.
	CallNamed<UBOOL>(*this, Set, {S("IntVar"), S("-7")}, NR_NoValue);
	EXPECT_EQ(ValueOf<INT>(Obj, IntVar), -7);
	ValueOf<FLOAT>(Obj, FloatVar) = 1.5f;
	CallNamed<UBOOL>(*this, Set, {S("FloatVar"), S("9")}, NR_NoValue);
	EXPECT_EQ(ValueOf<FLOAT>(Obj, FloatVar), 1.5f) << "constant";
	ValueOf<BYTE>(Obj, ByteVar) = 3;
	CallNamed<UBOOL>(*this, Set, {S("ByteVar"), S("9")}, NR_NoValue);
	EXPECT_EQ(ValueOf<BYTE>(Obj, ByteVar), 3) << "not public";

	// A key the package's file lacks: the key, or the marker naming it.
	std::string Missing = CallNamedText(*this, "intUObjectexecLocalize", {S("Sect"), S("NoKey"), S("NoPackage")});
	EXPECT_NE(Missing.find("NoKey"), std::string::npos) << Missing;

	// Emptied so that only what the log natives write from here on is compared.
	Reports.Text = "";
	// The second operand is an optional tag. The line is dropped both when the tag is left out and
	// when it is given.
	EXPECT_EQ(Eval<UBOOL>(Op(231, {S("dropped"), [](FScriptAssembler& A) { A.Token(Tok::Nothing); }}), NR_NoValue), 0u);
	EXPECT_EQ(Eval<UBOOL>(Op(231, {S("dropped"), [](FScriptAssembler& A) { A.NameConst("Tag"); }}), NR_NoValue), 0u);
	EXPECT_STREQ(*Reports.Text, "") << "script log lines are dropped";
	Eval<UBOOL>(Op(232, {S("careful")}), NR_NoValue);
	// The first and last occurrence are at the same place, so the line was written at most once;
	// the next check makes sure it is there at all.
	EXPECT_EQ(std::string(*Reports.Text).find("careful"), std::string(*Reports.Text).rfind("careful"));
	EXPECT_TRUE(Reported("careful"));
	// The configuration natives run without a configuration file.
	Eval<UBOOL>(Op(536, {}), NR_NoValue);
	// Only the result bits and the consumed length are checked for these calls.
	Eval<UBOOL>(Op(543, {}), NR_NoValue);
	CallNamed<UBOOL>(*this, "intUObjectexecStaticSaveConfig", {}, NR_NoValue);
}
