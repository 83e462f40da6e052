// The material base, bitmaps, constant colours, shaders, combiners and
// modifiers: kind flags, fallbacks, cycles, sizes, sorting and the blend
// state each configuration gives.
#include "engine/render/BitmapMaterial.h"
#include "engine/render/ConstantMaterials.h"
#include "engine/render/MaterialSequences.h"
#include "engine/render/ShaderMaterials.h"
#include "engine/render/TexModifiers.h"
#include "tests/engine/render/MaterialFixture.h"

#include <gtest/gtest.h>

namespace
{
	// Each test runs between its own start and stop of the object system, so materials and flags
	// set in one test never reach the next.
	struct MaterialGraph : public testing::Test
	{
		UPackage* Pkg = nullptr;
		void SetUp() override { Pkg = StartMaterialTest(); }
		void TearDown() override { StopMaterialTest(); }
		// A picture of the given size (a proxy stands for a texture).
		UProxyBitmapMaterial* Picture(INT U, INT V)
		{
			UProxyBitmapMaterial* P = NewMaterial<UProxyBitmapMaterial>(Pkg);
			P->USize = U;
			P->VSize = V;
			return P;
		}
	};
}

TEST_F(MaterialGraph, KindFlagsAccumulateAlongTheClassTree)
{
	// Kind is the whole set of flags expected, not just one that must be present: a final blend
	// carries the modifier flag and its own, while the two colour classes carry none.
	const struct
	{
		UClass* Class;
		DWORD Kind;
	} Cases[] = {
		{UProxyBitmapMaterial::GetClassObject(), MKF_Bitmap},
		{UVertexColor::GetClassObject(), 0},
		{UConstantColor::GetClassObject(), 0},
		{UShader::GetClassObject(), MKF_Shader},
		{UCombiner::GetClassObject(), MKF_Combiner},
		{UFinalBlend::GetClassObject(), MKF_Modifier | MKF_FinalBlend},
		{UColorModifier::GetClassObject(), MKF_Modifier | MKF_ColorModifier},
		{UTexPanner::GetClassObject(), MKF_Modifier | MKF_TexModifier},
		{UTexOscillatorTriggered::GetClassObject(), MKF_Modifier | MKF_TexModifier},
		{UMaterialSequence::GetClassObject(), MKF_Modifier},
	};
	for (const auto& C : Cases)
	{
		UMaterial* M = NewMaterialOf(C.Class, Pkg);
		// The mask 0x7FC drops the two lowest bits, so only kind flags are compared here. The
		// later 0x7FD adds bit 0 back, and bit 1 stays out of both comparisons.
		EXPECT_EQ(M->MaterialFlags & 0x7FC, C.Kind) << C.Class->GetName();
		M->MaterialFlags |= UMaterial::bUseFallback;
		M->SetValidated(1);
		M->SetValidated(0);
		EXPECT_EQ(M->MaterialFlags & 0x7FD, C.Kind | UMaterial::bUseFallback) << "validation leaves the other bits";
	}
}

TEST_F(MaterialGraph, FallbackChainsResolveToTheirEnd)
{
	UMaterial* A = NewMaterial<UConstantColor>(Pkg);
	UMaterial* B = NewMaterial<UConstantColor>(Pkg);
	UMaterial* C = NewMaterial<UConstantColor>(Pkg);
	UMaterial* D = NewMaterial<UConstantColor>(Pkg);
	A->FallbackMaterial = B;
	EXPECT_EQ(A->GetFallback(), A) << "without bUseFallback the material answers for itself";
	// Having a fallback depends on the reference alone; the flag only decides whether GetFallback
	// follows it.
	EXPECT_TRUE(A->HasFallback());
	B->FallbackMaterial = C;
	C->FallbackMaterial = D;
	A->MaterialFlags |= UMaterial::bUseFallback;
	B->MaterialFlags |= UMaterial::bUseFallback;
	// The walk goes A, B, C and stops there: C names D as its fallback but lacks bUseFallback, so
	// C is the end of the chain.
	EXPECT_EQ(A->GetFallback(), C);
	EXPECT_FALSE(D->HasFallback());

	// A shader falls back to its base, or to nothing at all.
	UShader* S = NewMaterial<UShader>(Pkg);
	S->MaterialFlags |= UMaterial::bUseFallback;
	EXPECT_EQ(S->GetFallback(), nullptr);
	EXPECT_FALSE(S->HasFallback());
	S->BaseMaterial = A;
	// The base is not the final answer: its own chain is followed as well, so S leads to A and
	// from there to C.
	EXPECT_EQ(S->GetFallback(), C);
	S->FallbackMaterial = D;
	// An explicit fallback wins over the base material, which is still set to A.
	EXPECT_EQ(S->GetFallback(), D);
	S->MaterialFlags &= ~UMaterial::bUseFallback;
	EXPECT_EQ(S->GetFallback(), S);
}

TEST_F(MaterialGraph, CircularReferencesAreFoundAndTheHistoryKept)
{
	UMaterial* Self = NewMaterial<UConstantColor>(Pkg);
	Self->FallbackMaterial = Self;
	FMaterialHistory History;
	EXPECT_FALSE(Self->CheckCircularReferences(History));
	// A failed check must also take its own entries off the history again, not only a successful
	// one.
	EXPECT_EQ(History.Num, 0);

	// A tree with a shared leaf is no cycle.
	UProxyBitmapMaterial* Leaf = Picture(4, 4);
	UShader* S = NewMaterial<UShader>(Pkg);
	S->BaseMaterial = Leaf;
	S->GlowMaterial = Leaf;
	UCombiner* C = NewMaterial<UCombiner>(Pkg);
	C->Material1 = S;
	C->Mask = Leaf;
	UMaterialSwitch* W = NewMaterial<UMaterialSwitch>(Pkg);
	W->Materials.AddItem(C);
	W->Materials.AddItem(nullptr);
	UMaterialSequence* Q = NewMaterial<UMaterialSequence>(Pkg);
	Q->SequenceItems.AddItem({W, 1.f, 0});
	// Self stands for an entry the caller already had. It is not part of the graph under Q, so it
	// must neither count as a cycle nor be removed.
	History.AddItem(Self);
	// Leaf is reached three times on the way Q, W, C, S: as base, as glow and as the combiner's
	// mask. Only a material repeated on the current path is a cycle, so an entry has to leave the
	// history once its branch is done.
	EXPECT_TRUE(Q->CheckCircularReferences(History));
	ASSERT_EQ(History.Num, 1) << "a true answer leaves the history as it was";
	EXPECT_EQ(History[0], Self);

	// Each kind of reference can close a cycle.
	UMaterial* Closers[] = {S, C, W, Q};
	// This closes the longest loop, Q to W to C to S and back to Q. Each closing reference is
	// undone before the next is set, so every failure below has a single cause.
	S->ExtraMaterial2 = Q;
	EXPECT_FALSE(Q->CheckCircularReferences(History));
	EXPECT_EQ(History.Num, 1);
	S->ExtraMaterial2 = nullptr;
	// The loop here is W to C to W and does not contain Q, where the check starts.
	C->Mask = W;
	EXPECT_FALSE(Q->CheckCircularReferences(History));
	C->Mask = Leaf;
	W->Materials[1] = Q;
	EXPECT_FALSE(W->CheckCircularReferences(History));
	W->Materials[1] = nullptr;
	Q->SequenceItems.AddItem({Q, 1.f, 0});
	EXPECT_FALSE(Q->CheckCircularReferences(History));
	Q->SequenceItems.Remove(1);
	// With all closing references undone, every node must pass as a starting point, using the same
	// history throughout.
	for (UMaterial* M : Closers)
		EXPECT_TRUE(M->CheckCircularReferences(History)) << M->GetClass()->GetName();
}

TEST_F(MaterialGraph, FormatNamesAndBitmapSizes)
{
	const struct
	{
		BYTE Code;
		// Codes 6 and 17 are gaps between named formats, while 19 and 200 lie above the highest
		// name tested; all of them must give the placeholder text.
		const TCHAR* Text;
	} Names[] = {{0, "P8"}, {5, "RGBA8"}, {6, "?"}, {11, "RRRGGGBBB"}, {15, "KVO-RGBA32_4"}, {17, "?"}, {18, "KVO-P4"}, {19, "?"}, {200, "?"}};
	UProxyBitmapMaterial* P = Picture(64, 32);
	for (const auto& N : Names)
	{
		P->Format = N.Code;
		EXPECT_STREQ(P->GetFormatName(), N.Text) << (INT)N.Code;
	}
	EXPECT_EQ(P->GetRenderResource(), nullptr);
	EXPECT_EQ(P->GetAnimatedFrame(nullptr), P);
	EXPECT_EQ(P->GetUSize(), 64);
	EXPECT_EQ(P->GetVSize(), 32);
	UTexCoordMaterial* T = NewMaterial<UTexCoordMaterial>(Pkg);
	EXPECT_EQ(T->GetUSize(), 0);
	T->Material = P;
	EXPECT_EQ(T->GetVSize(), 32);
}

TEST_F(MaterialGraph, FadeColourOverTime)
{
	UFadeColor* F = NewMaterial<UFadeColor>(Pkg);
	F->Color1 = FColor(255, 0, 100, 255);
	F->Color2 = FColor(0, 255, 200, 55);
	F->FadePeriod = 1.f;
	// Halfway between the two colours, channel by channel: 255 and 0 give 127.5, 100 and 200 give
	// 150, 255 and 55 give 155. The comparison allows a difference of 1 for rounding.
	const FColor Mid(127, 127, 150, 155);
	const struct
	{
		BYTE Type;
		FLOAT Time;
		FColor Want;
	} Cases[] = {
		{0, 0.f, F->Color1},
		{0, 0.5f, Mid},
		{0, 1.f, F->Color2},
		{0, 2.f, F->Color1},
		{0, -0.5f, Mid},
		{0, -1.f, F->Color2},
		{1, 0.f, F->Color1},
		{1, 2.f, F->Color2},
		{1, 4.f, F->Color1},
		{7, 0.5f, F->Color1},
	};
	for (const auto& C : Cases)
	{
		F->FadeType = C.Type;
		const FColor Got = F->GetColor(C.Time);
		SCOPED_TRACE(testing::Message() << "type " << (INT)C.Type << " time " << C.Time);
		EXPECT_NEAR(Got.R, C.Want.R, 1);
		EXPECT_NEAR(Got.G, C.Want.G, 1);
		EXPECT_NEAR(Got.B, C.Want.B, 1);
		EXPECT_NEAR(Got.A, C.Want.A, 1);
	}
	// A cosine fade is near the midpoint after one period.
	F->FadeType = 1;
	EXPECT_NEAR(F->GetColor(1.f).G, 127, 1);
	// A period of 0 holds the first colour, for both kinds of fade.
	F->FadePeriod = 0.f;
	for (BYTE Type : {0, 1})
	{
		F->FadeType = Type;
		EXPECT_EQ(F->GetColor(0.f), F->Color1);
		EXPECT_EQ(F->GetColor(3.f), F->Color1);
	}
	EXPECT_EQ(NewMaterial<UConstantMaterial>(Pkg)->GetColor(1.f), FColor(0, 0, 0, 0));
}

TEST_F(MaterialGraph, ShaderAndCombinerAnswersSeeThroughTheirLayers)
{
	UProxyBitmapMaterial* Big = Picture(128, 16);
	UProxyBitmapMaterial* Small = Picture(8, 64);
	UTexPanner* OnSet2 = NewMaterial<UTexPanner>(Pkg);
	OnSet2->Material = Small;
	// UV sets are answered as a bit mask, one bit per set: coordinate source 2 is 1 << 2 = 4, and
	// the default set 0 is 1.
	OnSet2->CoordSource = 2;

	UShader* S = NewMaterial<UShader>(Pkg);
	EXPECT_EQ(S->GetUSize(), 0);
	EXPECT_EQ(S->RequiredUVSets(), 1);
	// The size query has to skip a base that is the shader itself, or it would call itself without
	// end.
	S->BaseMaterial = S;
	S->GlowMaterial = Small;
	EXPECT_EQ(S->GetUSize(), 8) << "a shader based on itself takes the glow layer's size";
	S->BaseMaterial = Big;
	EXPECT_EQ(S->GetVSize(), 16);
	S->ExtraMaterial1 = OnSet2;
	EXPECT_EQ(S->RequiredUVSets(), 1 | 4);
	EXPECT_FALSE(S->QueryLayerFlag());

	UCombiner* C = NewMaterial<UCombiner>(Pkg);
	EXPECT_EQ(C->GetUSize(), 0);
	EXPECT_EQ(C->RequiredUVSets(), 1);
	C->Material1 = Big;
	EXPECT_EQ(C->GetUSize(), 128);
	C->Material2 = Small;
	// A combiner takes the larger size on each axis separately: 128 from Big and 64 from Small, a
	// size neither picture has.
	EXPECT_EQ(C->GetUSize(), 128);
	EXPECT_EQ(C->GetVSize(), 64);
	C->Mask = OnSet2;
	EXPECT_EQ(C->RequiredUVSets(), 1) << "the mask's own sets do not count";
	C->Material2 = OnSet2;
	EXPECT_EQ(C->RequiredUVSets(), 1 | 4);

	// Modifiers forward, and answer neutrally without an inner material.
	UFinalBlend* Empty = NewMaterial<UFinalBlend>(Pkg);
	EXPECT_EQ(Empty->GetUSize(), 0);
	EXPECT_EQ(Empty->RequiredUVSets(), 1);
	EXPECT_TRUE(Empty->IsValidated());
	Empty->SetValidated(0);
	EXPECT_TRUE(Empty->IsValidated()) << "nothing to pass the value to";
	UFinalBlend* Over = NewMaterial<UFinalBlend>(Pkg);
	// The value passes through two modifiers, from the final blend to the panner and on to Small,
	// which is where it is stored.
	Over->Material = OnSet2;
	Over->SetValidated(1);
	EXPECT_TRUE(Small->IsValidated()) << "final blend and texture modifier pass validation through";
	EXPECT_EQ(Over->GetUSize(), 8);
	UColorModifier* Tint = NewMaterial<UColorModifier>(Pkg);
	Tint->Material = Big;
	Tint->SetValidated(1);
	EXPECT_FALSE(Big->IsValidated()) << "other modifiers keep their own";
	EXPECT_TRUE(Tint->IsValidated());
}

// The blend state of each shader, combiner and final-blend configuration:
// whether the draw is sorted and translucent.
TEST_F(MaterialGraph, BlendStateOfEachConfiguration)
{
	UProxyBitmapMaterial* Opaque = Picture(4, 4);
	UShader* Translucent = NewMaterial<UShader>(Pkg);
	// Blend mode 3 is sorted without an opacity material, as the table below shows, so this shader
	// serves as the translucent input for the rest of the test.
	Translucent->BlendMode = 3;
	const struct
	{
		BYTE Mode;
		bool Opacity;
		// One column serves both queries, as sorting and translucency agree in each row. Opacity
		// matters in mode 0, where it turns sorting on, but not in mode 1.
		bool Sorted;
	} Shaders[] = {
		{0, false, false},
		{0, true, true},
		{1, false, false},
		{1, true, false},
		{2, false, true},
		{3, false, true},
		{4, false, false},
		{5, false, true},
		{6, false, true},
		{7, false, false},
	};
	for (const auto& C : Shaders)
	{
		UShader* S = NewMaterial<UShader>(Pkg);
		S->BaseMaterial = Opaque;
		S->BlendMode = C.Mode;
		S->OpacityMaterial = C.Opacity ? Opaque : nullptr;
		EXPECT_EQ(S->RequiresSorting() != 0, C.Sorted) << "blend mode " << (INT)C.Mode << " opacity " << C.Opacity;
		EXPECT_EQ(S->IsTranslucent() != 0, C.Sorted) << "blend mode " << (INT)C.Mode;
	}
	UCombiner* C = NewMaterial<UCombiner>(Pkg);
	C->Material1 = C->Material2 = Translucent;
	EXPECT_FALSE(C->RequiresSorting()) << "a combiner is never sorted";
	EXPECT_FALSE(C->IsTranslucent());

	// Each code is tried over an opaque and a translucent material with the same expectation: the
	// final blend's own mode decides, so code 0 over a translucent shader is still unsorted.
	for (INT Code = 0; Code < 12; Code++)
		for (UMaterial* Inner : {(UMaterial*)Opaque, (UMaterial*)Translucent})
		{
			UFinalBlend* F = NewMaterial<UFinalBlend>(Pkg);
			F->Material = Inner;
			F->FrameBufferBlending = (BYTE)Code;
			const bool Sorted = (Code >= 1 && Code <= 6) || Code == 9;
			EXPECT_EQ(F->RequiresSorting() != 0, Sorted) << "frame-buffer blending " << Code;
			EXPECT_EQ(F->IsTranslucent() != 0, Sorted) << "frame-buffer blending " << Code;
		}
	// Other modifiers take the inner material's answer.
	UColorModifier* Tint = NewMaterial<UColorModifier>(Pkg);
	// Without an inner material there is nothing to ask, and the answer is no.
	EXPECT_FALSE(Tint->RequiresSorting());
	Tint->Material = Translucent;
	EXPECT_TRUE(Tint->RequiresSorting());
	EXPECT_TRUE(Tint->IsTranslucent());
}
