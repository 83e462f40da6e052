/*
 * Drives curve, quaternion, rotator and colour natives through assembled bytecode and compares
 * what they return, or write to variables, with values worked out by hand or by the engine's own
 * math. The fixture builds script structs whose memory matches the C++ types, gives a class
 * variables of those types, and binds native functions to their routines. A test writes operands
 * straight into the object's storage, composes a call from nested emitters and runs it through Run
 * or Eval. That storage is the state shared between the C++ side and the script side, so a case
 * sets its variables before it evaluates. Most checks are table driven, with edge values such as
 * NaN, infinity and empty curves beside ordinary ones.
 */
#include "tests/core/script/ScriptFixture.h"
#include "tests/core/script/ScriptEmit.h"
#include "tests/support/CountingAllocator.h"
#include "core/math/Color.h"
#include "core/object/CoreClasses.h"
#include "core/math/InterpCurve.h"
#include "core/math/MathGlobals.h"
#include "core/math/Quat.h"
#include "core/math/Rotator.h"
#include "core/script/NativeOperands.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace
{
	// The natives reached as script code reaches them: native functions of
	// the script class, bound to the base class's rows by name, called from
	// bytecode with their operands and the end token.
	struct ScriptCurveNativesTest : public ScriptTest
	{
		UStruct* CurveType = nullptr;
		UStructProperty* CurveVar = nullptr;
		UFloatProperty* MinVar = nullptr;
		UFloatProperty* MaxVar = nullptr;
		UStructProperty* QuatVar[2] = {};
		UStructProperty* ColorVar[2] = {};
		UFunction* MakeCurve = nullptr;
		UScriptTestObject* Obj = nullptr;
		UStruct* Expr = nullptr;
		std::map<std::string, UFunction*> Natives;
		// While true, Run fails on any reported text. CurveRangeAndDomain clears it before passing
		// operands that name no variable; the next test gets a fresh fixture and so starts with
		// true again.
		bool ExpectQuiet = true;

		void SetUp() override
		{
			// Runs first because the steps below build on the base fixture's Package and Class.
			ScriptTest::SetUp();
			UStruct* PointType = MakeStruct(Package, "InterpCurvePoint");
			AddProperty<UFloatProperty>(PointType, "InVal");
			AddProperty<UFloatProperty>(PointType, "OutVal");
			// Inner types are linked before the types that hold them: point, then curve, then the
			// class.
			LinkStruct(PointType);
			CurveType = MakeStruct(Package, "InterpCurve");
			UArrayProperty* Points = AddArrayProperty(CurveType, "Points", UStructProperty::GetClassObject());
			((UStructProperty*)Points->ElementProperty)->StructType = PointType;
			// The element's struct type has to be filled in before this link, since the array
			// property was made knowing just that its elements are structs.
			LinkStruct(CurveType);
			UStruct* QuatType = MakeStruct(Package, "Quat");
			for (const TCHAR* Name : {"X", "Y", "Z", "W"})
				AddProperty<UFloatProperty>(QuatType, Name);
			LinkStruct(QuatType);
			UStruct* ColorType = MakeStruct(Package, "Color");
			for (const TCHAR* Name : {"R", "G", "B", "A"})
				AddProperty<UByteProperty>(ColorType, Name);
			LinkStruct(ColorType);

			CurveVar = AddStructProperty(Class, "CurveVar", CurveType);
			MinVar = AddProperty<UFloatProperty>(Class, "MinVar");
			MaxVar = AddProperty<UFloatProperty>(Class, "MaxVar");
			QuatVar[0] = AddStructProperty(Class, "QuatA", QuatType);
			QuatVar[1] = AddStructProperty(Class, "QuatB", QuatType);
			ColorVar[0] = AddStructProperty(Class, "ColorA", ColorType);
			ColorVar[1] = AddStructProperty(Class, "ColorB", ColorType);

			// MakeCurve(): a copy of CurveVar made in a local and returned.
			MakeCurve = Function("MakeCurve");
			AddStructProperty(MakeCurve, "ReturnValue", CurveType, PF_Parm | PF_ReturnParm);
			UStructProperty* Copy = AddStructProperty(MakeCurve, "Copy", CurveType);
			FScriptAssembler M;
			// Let takes the destination first and the value second, so this is Copy = CurveVar.
			M.Token(Tok::Let).Local(Copy).Instance(CurveVar);
			M.Return().Local(Copy);
			Install(MakeCurve, M);

			const TCHAR* Names[] = {"InterpCurveEval", "InterpCurveGetOutputRange", "InterpCurveGetInputDomain",
				"QuatProduct", "QuatSlerp", "QuatInvert", "QuatRotateVector", "QuatFindBetween",
				"QuatFromAxisAndAngle", "QuatFromRotator", "QuatToRotator", "InterpolateColor"};
			for (const TCHAR* Name : Names)
			{
				UFunction* F = Function(Name, FF_Native);
				LinkFunction(F);
				Natives[Name] = F;
			}
			// Comes after all variables and functions have been added, and before an object of the
			// class is made.
			FinishScriptClass(Class);
			for (auto& [Name, F] : Natives)
			{
				// The rows are keyed by class and function name, for example
				// "intUObjectexecQuatSlerp". A missing row ends SetUp before Row is dereferenced,
				// and the test body is then not run.
				FNativeRow* Row = FindObjectNative(("intUObjectexec" + Name).c_str());
				ASSERT_NE(Row, nullptr) << Name;
				F->NativeEntry = Row->Routine;
			}
			// Curve() casts the variable's memory to FInterpCurve, and Set copies whole
			// quaternions and colours as raw bytes. A size mismatch would make both touch the
			// wrong memory, so it stops the test here.
			ASSERT_EQ(CurveType->DataSize, (INT)sizeof(FInterpCurve));
			ASSERT_EQ(QuatType->DataSize, 16);
			ASSERT_EQ(ColorType->DataSize, 4);
			Obj = NewObject();
			Expr = MakeStruct(Package, "Expr");
		}

		// Runs one expression on the test object; it must consume exactly
		// its own code and report nothing.
		DWORD Run(const FEmit& Emit, void* Out)
		{
			DWORD Bits = RunExpression(Obj, Expr, Emit, Out);
			if (ExpectQuiet)
			{
				EXPECT_STREQ(*Reports.Text, "");
			}
			return Bits;
		}
		// T must be plain data of at most 32 bytes, as it is copied bytewise out of Buffer. The
		// buffer starts zeroed, so a native that wrote nothing would look like a result of 0;
		// comparing the returned bits with NR_Written tells the two apart.
		template<class T> T Eval(const FEmit& Emit, DWORD Expect = NR_Written)
		{
			alignas(16) BYTE Buffer[32] = {};
			EXPECT_EQ(Run(Emit, Buffer), Expect);
			T V;
			memcpy(&V, Buffer, sizeof(T));
			return V;
		}

		// Builds an emitter and runs nothing yet. The lambda holds copies of the function pointer
		// and the operands, so it outlives the argument list, can be emitted more than once, and
		// can itself be an operand of another Call. Operands are emitted in list order. A name
		// absent from Natives makes at() throw.
		FEmit Call(const TCHAR* Name, std::vector<FEmit> Args)
		{
			UFunction* F = Natives.at(Name);
			return [=](FScriptAssembler& A) {
				A.FinalCall(F);
				for (const FEmit& Arg : Args)
					Arg(A);
				A.EndParms();
			};
		}

		// Refers to the live variable inside Obj, the same storage that Var(CurveVar) names in
		// bytecode.
		FInterpCurve& Curve() { return *(FInterpCurve*)((BYTE*)Obj + CurveVar->Offset); }
		void SetCurve(std::initializer_list<FInterpCurvePoint> Points)
		{
			// Drops the previous case's points; an empty list therefore leaves a curve with no
			// points.
			Curve().Points.Empty();
			for (const FInterpCurvePoint& P : Points)
				Curve().Points.AddItem(P);
		}
		// sizeof(T) must equal the property's size. This suits floats, quaternions and colours;
		// the curve goes through Curve() instead, because its array owns memory that a bytewise
		// copy would share.
		template<class T> void Set(UProperty* P, const T& V) { memcpy((BYTE*)Obj + P->Offset, &V, sizeof(T)); }
		template<class T> T Get(UProperty* P)
		{
			T V;
			memcpy(&V, (BYTE*)Obj + P->Offset, sizeof(T));
			return V;
		}

		FQuat Quat(FEmit Emit) { return Eval<FQuat>(Emit); }
	};

	// B is the expected value. An expected NaN needs a NaN, and a NaN against a number fails
	// because the comparison is false. Equal infinities do not match either, since their
	// difference is NaN, so infinite bounds are compared with EXPECT_EQ elsewhere.
	bool SameFloat(FLOAT A, FLOAT B, FLOAT Tol)
	{
		return std::isnan(A) ? std::isnan(B) : fabsf(A - B) <= Tol;
	}
	// Signs count here: Q and -Q differ. A tolerance of 0 asks for exact components.
	bool Near(const FQuat& Q, const FQuat& E, FLOAT Tol = 1e-5f)
	{
		return SameFloat(Q.X, E.X, Tol) && SameFloat(Q.Y, E.Y, Tol) && SameFloat(Q.Z, E.Z, Tol) && SameFloat(Q.W, E.W, Tol);
	}
	// The same rotation: Q or -Q.
	bool SameRotation(const FQuat& Q, const FQuat& E, FLOAT Tol = 1e-5f)
	{
		return Near(Q, E, Tol) || Near(Q, FQuat(-E.X, -E.Y, -E.Z, -E.W), Tol);
	}
	std::string Show(const FQuat& Q)
	{
		return std::to_string(Q.X) + "," + std::to_string(Q.Y) + "," + std::to_string(Q.Z) + "," + std::to_string(Q.W);
	}
	std::string Show(const FColor& C)
	{
		return std::to_string(C.R) + "," + std::to_string(C.G) + "," + std::to_string(C.B) + "," + std::to_string(C.A);
	}

	// Sine and cosine of 45 degrees, about 0.7071. A quaternion holds half its angle, so (0, 0, H,
	// H) is a quarter turn about Z.
	const FLOAT H = sqrtf(0.5f);
}

TEST_F(ScriptCurveNativesTest, CurveEvaluationAtTheEdges)
{
	// Inside the points the value is blended: 5 lies halfway from 0 to 10, giving 10 + 0.5 * 10 =
	// 15. Outside them the result is 0 and not the nearest end's value, so 10.5 gives 0 and not
	// 20. A single point gives 0 even at its own input. The widest spans measure 6e38, beyond
	// FLT_MAX at about 3.4e38.
	struct
	{
		std::initializer_list<FInterpCurvePoint> Points;
		FLOAT In, Expect;
	} Cases[] = {
		{{{0.f, 10.f}, {10.f, 20.f}}, 5.f, 15.f},
		{{{0.f, 10.f}, {10.f, 20.f}}, 10.f, 20.f},
		{{{0.f, 10.f}, {10.f, 20.f}}, 0.f, 10.f},
		{{{0.f, 10.f}, {10.f, 20.f}}, 10.5f, 0.f},
		{{{0.f, 10.f}, {10.f, 20.f}}, -1.f, 0.f},
		{{{0.f, 10.f}, {10.f, 20.f}}, INFINITY, 0.f},
		{{{0.f, 10.f}, {10.f, 20.f}}, -FLT_MAX, 0.f},
		// NaN is neither below nor above the points: it goes through.
		{{{0.f, 10.f}, {10.f, 20.f}}, NAN, NAN},
		{{{3.f, 7.f}}, 3.f, 0.f},
		{{}, 0.f, 0.f},
		// Spans too wide or too tall for single precision still blend.
		{{{-3e38f, -3e38f}, {3e38f, 3e38f}}, 0.f, 0.f},
		{{{-3e38f, -3e38f}, {3e38f, 3e38f}}, 3e38f, 3e38f},
		{{{-3e38f, -3e38f}, {3e38f, 3e38f}}, 1.5e38f, 1.5e38f},
		{{{0.f, -FLT_MAX}, {1.f, FLT_MAX}}, 0.5f, 0.f},
		// A first span of zero width gives its first point.
		{{{5.f, 1.f}, {5.f, 2.f}, {6.f, 3.f}}, 5.f, 1.f},
	};
	for (auto& C : Cases)
	{
		SetCurve(C.Points);
		FLOAT Got = Eval<FLOAT>(Call("InterpCurveEval", {Var(CurveVar), F(C.In)}));
		// The tolerance scales with the expected value, since a fixed one would mean nothing at
		// 1.5e38. An expected 0 must be met exactly.
		EXPECT_TRUE(SameFloat(Got, C.Expect, fabsf(C.Expect) * 1e-6f)) << C.In << " gave " << Got;
	}
}

TEST_F(ScriptCurveNativesTest, CurveValuesThatAreNotVariablesAreCopiedAndFreed)
{
	SetCurve({{0.f, 10.f}, {10.f, 20.f}});
	{
		// The curve is filled before counting starts, and the block ends this counter before the
		// second one begins.
		FCountingAllocator Count;
		EXPECT_FLOAT_EQ(Eval<FLOAT>(Call("InterpCurveEval", {Var(CurveVar), F(2.5f)})), 12.5f);
		EXPECT_EQ(Count.Made, 0) << "a curve variable is used where it lives";
	}
	// A function result is an operand with no variable behind it, which forces the native to work
	// on a temporary curve.
	FEmit Copy = [&](FScriptAssembler& A) { A.FinalCall(MakeCurve).EndParms(); };
	FCountingAllocator Count;
	EXPECT_FLOAT_EQ(Eval<FLOAT>(Call("InterpCurveEval", {Copy, F(2.5f)})), 12.5f);
	EXPECT_EQ(Run(Call("InterpCurveGetOutputRange", {Copy, Var(MinVar), Var(MaxVar)}), DiscardResult), (DWORD)NR_NoValue);
	EXPECT_FLOAT_EQ(Get<FLOAT>(MinVar), 10.f);
	EXPECT_FLOAT_EQ(Get<FLOAT>(MaxVar), 20.f);
	// Without this check, Live == 0 would also hold if no copy had been made at all.
	EXPECT_GT(Count.Made, 0) << "the copies were made";
	EXPECT_EQ(Count.Live, 0) << "and all freed";
	EXPECT_EQ(Curve().Points.Num, 2) << "the variable is untouched";
}

TEST_F(ScriptCurveNativesTest, CurveRangeAndDomain)
{
	// The first row has outputs 5, -2 and 7, so the range is -2 to 7 while the inputs span 0 to 2.
	// With fewer than two points all four bounds are 0, even for the point (3, 4).
	struct
	{
		std::initializer_list<FInterpCurvePoint> Points;
		FLOAT OutMin, OutMax, InMin, InMax;
	} Cases[] = {
		{{{0.f, 5.f}, {1.f, -2.f}, {2.f, 7.f}}, -2.f, 7.f, 0.f, 2.f},
		{{{3.f, 4.f}}, 0.f, 0.f, 0.f, 0.f},
		{{}, 0.f, 0.f, 0.f, 0.f},
		// The points need not be in order; NaN never replaces a bound.
		{{{2.f, 1.f}, {NAN, NAN}, {-1.f, 3.f}}, 1.f, 3.f, -1.f, 2.f},
		{{{-FLT_MAX, INFINITY}, {FLT_MAX, -INFINITY}}, -INFINITY, INFINITY, -FLT_MAX, FLT_MAX},
	};
	for (auto& C : Cases)
	{
		SetCurve(C.Points);
		// 99 is no case's answer, so an expected 0 proves that the native wrote it.
		Set<FLOAT>(MinVar, 99.f);
		Set<FLOAT>(MaxVar, 99.f);
		EXPECT_EQ(Run(Call("InterpCurveGetOutputRange", {Var(CurveVar), Var(MinVar), Var(MaxVar)}), DiscardResult), (DWORD)NR_NoValue);
		EXPECT_EQ(Get<FLOAT>(MinVar), C.OutMin);
		EXPECT_EQ(Get<FLOAT>(MaxVar), C.OutMax);
		EXPECT_EQ(Run(Call("InterpCurveGetInputDomain", {Var(CurveVar), Var(MinVar), Var(MaxVar)}), DiscardResult), (DWORD)NR_NoValue);
		EXPECT_EQ(Get<FLOAT>(MinVar), C.InMin);
		EXPECT_EQ(Get<FLOAT>(MaxVar), C.InMax);
	}

	// Out operands that name no variable are not written.
	ExpectQuiet = false;
	SetCurve({{0.f, 5.f}, {1.f, -2.f}});
	Set<FLOAT>(MinVar, 99.f);
	Set<FLOAT>(MaxVar, 99.f);
	// The minimum is reached through None and keeps its 99, while the maximum still receives 5,
	// the larger of 5 and -2. One unusable operand does not stop the other from being written.
	Run(Call("InterpCurveGetOutputRange", {Var(CurveVar), NoneMember(MinVar), Var(MaxVar)}), DiscardResult);
	EXPECT_EQ(Get<FLOAT>(MinVar), 99.f);
	EXPECT_EQ(Get<FLOAT>(MaxVar), 5.f);
	// The maximum is omitted this time. MaxVar keeps the 5 from the call above; a write would have
	// made it 1, the end of the domain.
	Run(Call("InterpCurveGetInputDomain", {Var(CurveVar), Var(MinVar), Omitted()}), DiscardResult);
	EXPECT_EQ(Get<FLOAT>(MinVar), 0.f);
	EXPECT_EQ(Get<FLOAT>(MaxVar), 5.f);
}

TEST_F(ScriptCurveNativesTest, QuaternionProductsAndInverses)
{
	const FQuat Identity(0.f, 0.f, 0.f, 1.f), A(1.f, 2.f, 3.f, 4.f);
	// W comes last. For (1,2,3,4) * (5,6,7,8), W is 4*8 - 1*5 - 2*6 - 3*7 = -6. X times Y gives Z
	// but Y times X gives -Z, which pins the operand order. A single NaN reaches all four
	// components, as each sums a product with it.
	struct
	{
		FQuat L, R, Expect;
	} Products[] = {
		{Identity, A, A},
		{A, Identity, A},
		{A, FQuat(5.f, 6.f, 7.f, 8.f), FQuat(24.f, 48.f, 48.f, -6.f)},
		{FQuat(1.f, 0.f, 0.f, 0.f), FQuat(0.f, 1.f, 0.f, 0.f), FQuat(0.f, 0.f, 1.f, 0.f)},
		{FQuat(0.f, 1.f, 0.f, 0.f), FQuat(1.f, 0.f, 0.f, 0.f), FQuat(0.f, 0.f, -1.f, 0.f)},
		{FQuat(NAN, 0.f, 0.f, 1.f), Identity, FQuat(NAN, NAN, NAN, NAN)},
	};
	for (auto& C : Products)
	{
		Set(QuatVar[0], C.L);
		Set(QuatVar[1], C.R);
		FQuat Got = Quat(Call("QuatProduct", {Var(QuatVar[0]), Var(QuatVar[1])}));
		// Small whole numbers multiply and add exactly in floats, so no tolerance is needed.
		EXPECT_TRUE(Near(Got, C.Expect, 0.f)) << Show(C.L) << " * " << Show(C.R) << " gave " << Show(Got);
	}
	Set(QuatVar[0], A);
	// Inverting negates X, Y and Z and leaves W alone. Nothing is divided by the squared length,
	// here 30, so the result undoes a turn just for unit quaternions.
	EXPECT_TRUE(Near(Quat(Call("QuatInvert", {Var(QuatVar[0])})), FQuat(-1.f, -2.f, -3.f, 4.f), 0.f));

	// Results of nested calls are operands too: two quarter turns about Z
	// make the half turn, and a turn by its inverse is none.
	FEmit Quarter = Call("QuatFromAxisAndAngle", {Vec(0.f, 0.f, 1.f), F(1.5707964f)});
	// Z becomes H*H + H*H = 1 and W becomes H*H - H*H = 0. Quarter is emitted twice, once per
	// operand.
	FQuat Half = Quat(Call("QuatProduct", {Quarter, Quarter}));
	EXPECT_TRUE(Near(Half, FQuat(0.f, 0.f, 1.f, 0.f))) << Show(Half);
	FQuat None = Quat(Call("QuatProduct", {Quarter, Call("QuatInvert", {Quarter})}));
	EXPECT_TRUE(Near(None, Identity)) << Show(None);
}

TEST_F(ScriptCurveNativesTest, QuaternionsTurnVectors)
{
	// The quarter turn about Z takes X to Y, which fixes the direction of turning; the half turns
	// would pass with either direction.
	struct
	{
		FQuat Q;
		FScriptVector V, Expect;
	} Cases[] = {
		{FQuat(0.f, 0.f, 1.f, 0.f), {1.f, 0.f, 0.f}, {-1.f, 0.f, 0.f}},
		{FQuat(0.f, 0.f, H, H), {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}},
		{FQuat(0.f, 0.f, 0.f, 1.f), {3.f, -4.f, 5.f}, {3.f, -4.f, 5.f}},
		{FQuat(1.f, 0.f, 0.f, 0.f), {0.f, 2.f, 3.f}, {0.f, -2.f, -3.f}},
	};
	for (auto& C : Cases)
	{
		Set(QuatVar[0], C.Q);
		FScriptVector Got = Eval<FScriptVector>(Call("QuatRotateVector", {Var(QuatVar[0]), Vec(C.V.X, C.V.Y, C.V.Z)}));
		EXPECT_NEAR(Got.X, C.Expect.X, 1e-6f) << Show(C.Q);
		EXPECT_NEAR(Got.Y, C.Expect.Y, 1e-6f) << Show(C.Q);
		EXPECT_NEAR(Got.Z, C.Expect.Z, 1e-6f) << Show(C.Q);
	}
}

TEST_F(ScriptCurveNativesTest, QuaternionsFromDirectionsAndAxes)
{
	// Unit directions whose cross product rounds a little above length 1.
	const FLOAT A = 0.022f, B = sqrtf(1.f - A * A);
	// Confirms that rounding really pushes the length above 1 on this platform. Otherwise the (A,
	// B) row below would no longer test an arcsine argument that is out of range.
	ASSERT_GT(sqrtf((A * A + B * B) * (A * A + B * B)), 1.f);
	// Half of 135 degrees, the angle from X to (-H, H, 0). The cross product has length H there,
	// as it does at 45 degrees, so that row fails if the angle comes from the arcsine alone.
	const FLOAT S38 = sinf(3.f * 3.1415925f / 8.f), C38 = cosf(3.f * 3.1415925f / 8.f);
	// Directions with no cross product give the identity: parallel ones, a zero vector, and also
	// opposite ones, where no half turn is made.
	struct
	{
		FEmit From, To;
		FQuat Expect;
	} Between[] = {
		{Vec(1.f, 0.f, 0.f), Vec(0.f, 1.f, 0.f), FQuat(0.f, 0.f, H, H)},
		{Vec(1.f, 0.f, 0.f), Vec(-1.f, 0.f, 0.f), FQuat(0.f, 0.f, 0.f, 1.f)},
		{Vec(0.f, 0.f, 2.f), Vec(0.f, 0.f, 5.f), FQuat(0.f, 0.f, 0.f, 1.f)},
		{Vec(0.f, 0.f, 0.f), Vec(0.f, 0.f, 1.f), FQuat(0.f, 0.f, 0.f, 1.f)},
		{Vec(1.f, 0.f, 0.f), Vec(-H, H, 0.f), FQuat(0.f, 0.f, S38, C38)},
		{Vec(A, B, 0.f), Vec(-B, A, 0.f), FQuat(0.f, 0.f, H, H)},
		// Longer than unit directions are not normalised: the arcsine is
		// held at a right angle.
		{Vec(2.f, 0.f, 0.f), Vec(0.f, 2.f, 0.f), FQuat(0.f, 0.f, H, H)},
		{Vec(NAN, 0.f, 0.f), Vec(0.f, 1.f, 0.f), FQuat(NAN, NAN, NAN, NAN)},
	};
	for (auto& C : Between)
	{
		FQuat Got = Quat(Call("QuatFindBetween", {C.From, C.To}));
		EXPECT_TRUE(Near(Got, C.Expect)) << Show(Got);
	}

	// An axis of zero or tiny length loses its vector part but keeps W = cos(0.5), about 0.878, so
	// that result is neither the identity nor of unit length. Longer axes are normalised: (0, 0,
	// 2) turned by pi gives Z = 1. The half angle of 1e30 is 5e29, and the expected value takes
	// its sine and cosine directly.
	struct
	{
		FEmit Axis;
		FLOAT Angle;
		FQuat Expect;
	} Axes[] = {
		{Vec(0.f, 0.f, 0.f), 1.f, FQuat(0.f, 0.f, 0.f, cosf(0.5f))},
		{Vec(1e-4f, 0.f, 0.f), 1.f, FQuat(0.f, 0.f, 0.f, cosf(0.5f))},
		{Vec(0.f, 0.f, 2.f), 3.1415925f, FQuat(0.f, 0.f, 1.f, 0.f)},
		{Vec(0.f, 3.f, 0.f), -1.5707964f, FQuat(0.f, -H, 0.f, H)},
		{Vec(1.f, 0.f, 0.f), NAN, FQuat(NAN, NAN, NAN, NAN)},
		{Vec(1.f, 0.f, 0.f), 1e30f, FQuat(sinf(5e29f), 0.f, 0.f, cosf(5e29f))},
	};
	for (auto& C : Axes)
	{
		FQuat Got = Quat(Call("QuatFromAxisAndAngle", {C.Axis, F(C.Angle)}));
		EXPECT_TRUE(Near(Got, C.Expect, 1e-6f)) << Show(Got);
	}
}

TEST_F(ScriptCurveNativesTest, QuaternionsAndRotators)
{
	// Each branch of the conversion: trace positive, then X, Y and Z the
	// largest diagonal element.
	struct
	{
		FRotator R;
		FQuat Expect;
	} From[] = {
		{FRotator(0, 0, 0), FQuat(0.f, 0.f, 0.f, 1.f)},
		{FRotator(0, 16384, 0), FQuat(0.f, 0.f, -H, H)},
		{FRotator(0, 0, 32768), FQuat(1.f, 0.f, 0.f, 0.f)},
		{FRotator(32768, 0, 0), FQuat(0.f, 1.f, 0.f, 0.f)},
		{FRotator(0, 32768, 0), FQuat(0.f, 0.f, 1.f, 0.f)},
	};
	for (auto& C : From)
	{
		FQuat Got = Quat(Call("QuatFromRotator", {Rot(C.R.Pitch, C.R.Yaw, C.R.Roll)}));
		// Either sign is accepted because Q and -Q turn vectors alike, and in a half turn W is
		// near 0, where rounding can decide the sign.
		EXPECT_TRUE(SameRotation(Got, C.Expect)) << C.R.Pitch << "," << C.R.Yaw << "," << C.R.Roll << " gave " << Show(Got);
	}

	Set(QuatVar[0], FQuat(0.f, 0.f, 0.f, 1.f));
	EXPECT_EQ(Eval<FRotator>(Call("QuatToRotator", {Var(QuatVar[0])})), FRotator(0, 0, 0));
	// NaN and infinite components give angles of 0 or saturated ones, never
	// a fault.
	Set(QuatVar[0], FQuat(NAN, 0.f, 0.f, 1.f));
	EXPECT_EQ(Eval<FRotator>(Call("QuatToRotator", {Var(QuatVar[0])})), FRotator(0, 0, 0));
	Set(QuatVar[0], FQuat(INFINITY, FLT_MAX, 0.f, 1.f));
	// The angles are not compared, but Eval still requires a written result and no reports.
	Eval<FRotator>(Call("QuatToRotator", {Var(QuatVar[0])}));

	// Rotators come back through a quaternion within a unit or two.
	const FRotator Trips[] = {FRotator(0, 16384, 0), FRotator(4000, -12000, 3000), FRotator(-8000, 30000, -20000),
		FRotator(12000, 100, 32000), FRotator(0, -32000, 0)};
	for (const FRotator& R : Trips)
	{
		FRotator Got = Eval<FRotator>(Call("QuatToRotator", {Call("QuatFromRotator", {Rot(R.Pitch, R.Yaw, R.Roll)})}));
		// Two units are about 0.011 degrees. The subtraction does not wrap, so 32767 and -32768
		// would count as 65535 apart; the trips use angles that come back in the same winding.
		EXPECT_LE(abs(Got.Pitch - R.Pitch), 2) << R.Pitch << "," << R.Yaw << "," << R.Roll;
		EXPECT_LE(abs(Got.Yaw - R.Yaw), 2) << R.Pitch << "," << R.Yaw << "," << R.Roll;
		EXPECT_LE(abs(Got.Roll - R.Roll), 2) << R.Pitch << "," << R.Yaw << "," << R.Roll;

		// The quaternion of a rotator turns vectors as the rotator's
		// frame does (the script's vector << rotator).
		const FVector V(3.f, -4.f, 5.f);
		// The expected vector comes from the engine's coordinate frames, not from the natives
		// under test, so an error shared by both conversions, which the round trip would hide,
		// shows up here.
		const FVector Want = V.TransformVectorBy(GlobalMath.UnitCoords / R);
		FScriptVector Turned = Eval<FScriptVector>(Call("QuatRotateVector", {Call("QuatFromRotator", {Rot(R.Pitch, R.Yaw, R.Roll)}), Vec(V.X, V.Y, V.Z)}));
		EXPECT_NEAR(Turned.X, Want.X, 1e-4f) << R.Pitch << "," << R.Yaw << "," << R.Roll;
		EXPECT_NEAR(Turned.Y, Want.Y, 1e-4f) << R.Pitch << "," << R.Yaw << "," << R.Roll;
		EXPECT_NEAR(Turned.Z, Want.Z, 1e-4f) << R.Pitch << "," << R.Yaw << "," << R.Roll;
	}
}

TEST_F(ScriptCurveNativesTest, QuaternionSlerpEndsAndMiddle)
{
	Set(QuatVar[0], FQuat(0.f, 0.f, 0.f, 1.f));
	Set(QuatVar[1], FQuat(0.f, 0.f, H, H));
	// Halfway to a quarter turn is 45 degrees, stored as its half, pi / 8: about (0, 0, 0.383,
	// 0.924). Averaging the components without normalising would give (0, 0, 0.354, 0.854) and
	// fail.
	const FLOAT S8 = sinf(3.1415927f / 8.f), C8 = cosf(3.1415927f / 8.f);
	struct
	{
		FLOAT Alpha;
		FQuat Expect;
	} Cases[] = {
		{0.f, FQuat(0.f, 0.f, 0.f, 1.f)},
		{1.f, FQuat(0.f, 0.f, H, H)},
		{0.5f, FQuat(0.f, 0.f, S8, C8)},
	};
	for (auto& C : Cases)
	{
		FQuat Got = Quat(Call("QuatSlerp", {Var(QuatVar[0]), Var(QuatVar[1]), F(C.Alpha)}));
		EXPECT_TRUE(Near(Got, C.Expect, 1e-6f)) << C.Alpha << " gave " << Show(Got);
	}
}

TEST_F(ScriptCurveNativesTest, ColourBlendsThroughHueSaturationAndValue)
{
	// Rose and Amber lie about 10 degrees either side of red, at hues near 350 and 10. A plain
	// average of the hues would be 180, a cyan, instead of red.
	const FColor Red(255, 0, 0, 0), Blue(0, 0, 255, 7), Grey(100, 100, 100, 1), Black(0, 0, 0, 0);
	const FColor Rose(255, 0, 43, 0), Amber(255, 43, 0, 0), Teal(0, 128, 128, 0), Olive(128, 128, 0, 9);
	// Low and High bound each channel, because the trip through hue, saturation and value may lose
	// one step to the floor: 128 can return as 127. Black to Grey at 3 reaches 300 and is held at
	// 255; the reverse reaches -200 and is held at 0. Rows bounded by 0 and 255 accept any colour
	// and so test the alpha and the absence of reports.
	struct
	{
		FColor A, B;
		FLOAT Alpha;
		FColor Low, High;
	} Cases[] = {
		// The ends give each colour back, up to the floor of the channels.
		{Teal, Olive, 0.f, FColor(0, 127, 127), FColor(0, 128, 128)},
		{Teal, Olive, 1.f, FColor(127, 127, 0), FColor(128, 128, 0)},
		{Grey, Red, 0.f, FColor(99, 99, 99), FColor(100, 100, 100)},
		// The shorter way round the circle: red and blue meet at magenta,
		// hues either side of red meet at red.
		{Red, Blue, 0.5f, FColor(255, 0, 255), FColor(255, 0, 255)},
		{Blue, Red, 0.5f, FColor(255, 0, 255), FColor(255, 0, 255)},
		{Rose, Amber, 0.5f, FColor(255, 0, 0), FColor(255, 0, 0)},
		{Grey, Grey, 0.5f, FColor(99, 99, 99), FColor(100, 100, 100)},
		// Blends past the ends saturate each channel.
		{Black, Grey, 3.f, FColor(255, 255, 255), FColor(255, 255, 255)},
		{Grey, Black, 3.f, FColor(0, 0, 0), FColor(0, 0, 0)},
		{Red, Blue, 1e30f, FColor(0, 0, 0), FColor(255, 255, 255)},
		{Red, Blue, -INFINITY, FColor(0, 0, 0), FColor(255, 255, 255)},
		// NaN gives black.
		{Red, Blue, NAN, FColor(0, 0, 0), FColor(0, 0, 0)},
		{Grey, Grey, NAN, FColor(0, 0, 0), FColor(0, 0, 0)},
	};
	for (auto& C : Cases)
	{
		Set(ColorVar[0], C.A);
		Set(ColorVar[1], C.B);
		// The blend factor is the first operand here, whereas QuatSlerp takes it last.
		FColor Got = Eval<FColor>(Call("InterpolateColor", {F(C.Alpha), Var(ColorVar[0]), Var(ColorVar[1])}));
		const std::string What = Show(C.A) + " to " + Show(C.B) + " at " + std::to_string(C.Alpha) + " gave " + Show(Got);
		EXPECT_TRUE(Got.R >= C.Low.R && Got.R <= C.High.R) << What;
		EXPECT_TRUE(Got.G >= C.Low.G && Got.G <= C.High.G) << What;
		EXPECT_TRUE(Got.B >= C.Low.B && Got.B <= C.High.B) << What;
		// The result is opaque whatever goes in: the inputs carry alphas of 0, 1, 7 and 9, so 255
		// cannot have been copied or blended from them.
		EXPECT_EQ(Got.A, 255) << What;
	}
}
