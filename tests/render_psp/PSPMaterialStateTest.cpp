// Material translation: every material class the engine has, set through
// the render interface and committed, checked as the render state it
// leaves and the graphics-engine words the commit writes.
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/ConstantMaterials.h"
#include "engine/render/MaterialKindLink.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/ShaderMaterials.h"
#include "engine/render/TexModifiers.h"
#include "tests/render_psp/MaterialStateFixture.h"
#include "tests/render_psp/StandInListCache.h"

#include <functional>
#include <string>

namespace
{
	using MaterialStateTest = FMaterialStateFixture;

	constexpr uint32_t AlphaWord(int Op, int Source, int Destination)
	{
		return GeWord(GE_CMD_ALPHA, (uint32_t)Source | ((uint32_t)Destination << 4) | ((uint32_t)Op << 8));
	}

	// Answers for materials whose flag word a test marked as particle
	// materials: blend code 3 over Texture.
	class FParticleAnswers : public FMaterialKindLink
	{
	public:
		UMaterial* Texture = nullptr;
		UBOOL GetParticleDrawState(UMaterial* Material, INT& BlendCode, UMaterial*& Out) override
		{
			if (!(Material->MaterialFlags & MKF_Particle))
				return 0;
			BlendCode = 3;
			Out = Texture;
			return 1;
		}
	};

	// The viewport looks through an actor whose level has reached Time.
	class FLevelTimeClient : public FClientLink
	{
	public:
		AActor* Viewer = nullptr;
		AActor* GetViewportActor(UObject*) override { return Viewer; }
	};

	struct FMaterialCase
	{
		const char* Name;
		std::function<UMaterial*(FMaterialStateFixture&)> Build;
		int Blend;      // the interface's blend mode after the merge
		DWORD FlagsOn;  // flag bits set in the interface state
		DWORD FlagsOff; // and clear
		bool Texture;   // a texture bound by the commit
		std::vector<uint32_t> Words;
		std::vector<uint32_t> NotWords;
	};

	UFinalBlend* Blend(FMaterialStateFixture& F, UMaterial* Inner, BYTE Mode, DWORD Flags, BYTE Ref)
	{
		UFinalBlend* B = F.template Make<UFinalBlend>();
		B->Material = Inner;
		B->FrameBufferBlending = Mode;
		B->BlendFlags = Flags;
		B->AlphaRef = Ref;
		return B;
	}
} // namespace

// The table: each material, set on a freshly reset interface with cull
// mode 0, committed with the stage-0 texture asked for.
TEST_F(MaterialStateTest, EachMaterialClassBecomesItsState)
{
	FParticleAnswers Particles;
	const uint32_t AlphaBlend = AlphaWord(GFX_BLEND_ADD, GFX_FACTOR_SRC_ALPHA, GFX_FACTOR_ONE_MINUS_SRC_ALPHA);
	const uint32_t Additive = AlphaWord(GFX_BLEND_ADD, GFX_FACTOR_SRC_ALPHA, GFX_FACTOR_FIX);
	const uint32_t Subtract = AlphaWord(GFX_BLEND_REVERSE_SUBTRACT, GFX_FACTOR_FIX, GFX_FACTOR_FIX);
	const uint32_t Opaque[] = {GeWord(GE_CMD_DTE, 1), GeWord(GE_CMD_ABE, 0), GeWord(GE_CMD_ZTE, 1), GeWord(GE_CMD_ZTST, GFX_GEQUAL), GeWord(GE_CMD_ZMSK, 0), GeWord(GE_CMD_ATE, 0), GeWord(GE_CMD_BCE, 1)};
	const std::vector<uint32_t> OpaqueWords(std::begin(Opaque), std::end(Opaque));
	const std::vector<FMaterialCase> Cases = {
		{"opaque texture", [](FMaterialStateFixture& F) { return (UMaterial*)F.SmallTexture(); }, 0, PSF_DepthWrite | PSF_DepthTest, PSF_AlphaTest | PSF_TwoSided, true, OpaqueWords, {}},
		{"alpha texture", [](FMaterialStateFixture& F) { return (UMaterial*)F.SmallTexture(TEXF_Alpha); }, 2, PSF_DepthTest, PSF_DepthWrite, true, {AlphaBlend, GeWord(GE_CMD_ABE, 1), GeWord(GE_CMD_DTE, 0), GeWord(GE_CMD_ZMSK, 1)}, {}},
		{"masked texture", [](FMaterialStateFixture& F) { return (UMaterial*)F.SmallTexture(TEXF_Masked); }, 0, PSF_AlphaTest | PSF_DepthWrite, 0, true, {GeWord(GE_CMD_ATE, 1), GeWord(GE_CMD_ATST, GFX_GREATER | (137 << 8) | (0xFF << 16)), GeWord(GE_CMD_ABE, 0)}, {}},
		{"mirrored texture", [](FMaterialStateFixture& F) { return (UMaterial*)F.SmallTexture(TEXF_Mirror); }, 0, PSF_TwoSided, 0, true, {GeWord(GE_CMD_BCE, 0)}, {GeWord(GE_CMD_BCE, 1)}},
		{"additive final blend, reference near the top", [](FMaterialStateFixture& F) { return (UMaterial*)Blend(F, F.SmallTexture(), 4, UFinalBlend::bTestDepth | UFinalBlend::bAlphaTest, 250); }, 4, PSF_DepthTest | PSF_AlphaTest, PSF_DepthWrite, true, {Additive, GeWord(GE_CMD_DFIX, 0xFFFFFF), GeWord(GE_CMD_ZMSK, 1), GeWord(GE_CMD_ATST, GFX_GREATER | (255 << 8) | (0xFF << 16))}, {}},
		{"opaque final blend over an alpha texture", [](FMaterialStateFixture& F) { return (UMaterial*)Blend(F, F.SmallTexture(TEXF_Alpha), 0, UFinalBlend::bWriteDepth | UFinalBlend::bTestDepth, 0); }, 2, PSF_DepthTest, PSF_DepthWrite, true, {AlphaBlend}, {}},
		{"subtracting final blend without fog over an alpha texture", [](FMaterialStateFixture& F) { return (UMaterial*)Blend(F, F.SmallTexture(TEXF_Alpha), 5, UFinalBlend::bNoFog, 0); }, 5, 0, PSF_DepthWrite | PSF_DepthTest, true, {Subtract, GeWord(GE_CMD_SFIX, 0xFFFFFF), GeWord(GE_CMD_DFIX, 0xFFFFFF), GeWord(GE_CMD_FGE, 0), GeWord(GE_CMD_ZTE, 0), GeWord(GE_CMD_ZMSK, 1)}, {}},
		{"two-sided colour modifier", [](FMaterialStateFixture& F) {
			 UColorModifier* C = F.template Make<UColorModifier>();
			 C->Material = F.SmallTexture();
			 C->ColorFlags = UColorModifier::bColorTwoSided | UColorModifier::bColorBlendFlag;
			 C->Color = FColor(1, 2, 3, 4);
			 return (UMaterial*)C;
		 },
			0, PSF_TwoSided | PSF_DepthWrite, 0, true, {GeWord(GE_CMD_BCE, 0)}, {}},
		{"opacity modifier passes through", [](FMaterialStateFixture& F) {
			 UOpacityModifier* O = F.template Make<UOpacityModifier>();
			 O->Material = F.SmallTexture();
			 return (UMaterial*)O;
		 },
			0, PSF_DepthWrite | PSF_DepthTest, 0, true, OpaqueWords, {}},
		{"coordinate source other than 0 keeps scale and offset", [](FMaterialStateFixture& F) {
			 UTexCoordSource* S = F.template Make<UTexCoordSource>();
			 S->Material = F.SmallTexture();
			 S->CoordSource = 1;
			 return (UMaterial*)S;
		 },
			0, 0, PSF_TextureMatrix, true, {GeWord(GE_CMD_USCALE, GeFloat24(1.f)), GeWord(GE_CMD_UOFFSET, 0)}, {GeWord(GE_CMD_TMS, 0)}},
		{"shader sets only scale and offset", [](FMaterialStateFixture& F) {
			 UShader* S = F.template Make<UShader>();
			 S->BaseMaterial = F.SmallTexture();
			 return (UMaterial*)S;
		 },
			0, PSF_DepthWrite | PSF_DepthTest, 0, false, {GeWord(GE_CMD_USCALE, GeFloat24(1.f)), GeWord(GE_CMD_VSCALE, GeFloat24(1.f))}, {}},
		{"constant colour sets only scale and offset", [](FMaterialStateFixture& F) { return (UMaterial*)F.template Make<UConstantColor>(); }, 0, PSF_DepthWrite, 0, false, {GeWord(GE_CMD_UOFFSET, 0), GeWord(GE_CMD_VOFFSET, 0)}, {}},
		{"particle material", [&Particles](FMaterialStateFixture& F) {
			 Particles.Texture = F.SmallTexture();
			 UMaterial* P = F.template Make<UConstantColor>();
			 P->MaterialFlags |= MKF_Particle;
			 return P;
		 },
			4, PSF_DepthTest, PSF_DepthWrite, true, {GeWord(GE_CMD_FGE, 0), Additive, GeWord(GE_CMD_ZMSK, 1)}, {}},
	};
	SetMaterialKindLink(&Particles);
	Lock();
	for (const FMaterialCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		UMaterial* M = C.Build(*this);
		RI->ResetRenderState();
		RI->RenderState.Reset();
		RI->SetCullMode(0);
		Take();
		RI->SetMaterial(M);
		RI->RequestTextureStage(0);
		RI->ApplyGERenderState();
		const std::vector<uint32_t> W = Take();
		EXPECT_EQ(RI->RenderState.BlendMode, C.Blend);
		EXPECT_EQ(RI->RenderState.Flags & C.FlagsOn, C.FlagsOn);
		EXPECT_EQ(RI->RenderState.Flags & C.FlagsOff, 0u);
		EXPECT_EQ(CountCommand(W, GE_CMD_TBP0) > 0, C.Texture);
		for (uint32_t Word : C.Words)
			EXPECT_TRUE(HasWord(W, Word)) << std::hex << Word;
		for (uint32_t Word : C.NotWords)
			EXPECT_FALSE(HasWord(W, Word)) << std::hex << Word;
	}
	Unlock();
	SetMaterialKindLink(nullptr);
}

// A texture matrix modifier: the commit selects the texture matrix and
// sends the 4 x 3 rows of scale x translate x the modifier's matrix; in
// the 16-bit coordinate mode the base scale and offset are 64 and -32.
TEST_F(MaterialStateTest, TextureMatrixReachesTheGraphicsEngine)
{
	UTexMatrix* T = Make<UTexMatrix>();
	T->Material = SmallTexture();
	T->CoordSource = TCS_NoChange;
	T->Matrix = IdentityMatrix;
	T->Matrix.M[2][0] = 0.25f;
	T->Matrix.M[2][1] = 0.5f;
	Lock();
	for (UBOOL Fixed16 : {0, 1})
	{
		SCOPED_TRACE(Fixed16);
		RI->TexCoord16 = Fixed16;
		RI->ResetRenderState();
		Take();
		RI->SetMaterial(T);
		RI->RequestTextureStage(0);
		RI->ApplyGERenderState();
		const std::vector<uint32_t> W = Take();
		EXPECT_EQ(LastArg(W, GE_CMD_TMAP) & 3, GFX_MAP_MATRIX);
		size_t At = 0;
		while (At < W.size() && W[At] != GeWord(GE_CMD_TMS, 0))
			At++;
		ASSERT_LE(At + 13, W.size());
		const float S = Fixed16 ? 64.f : 1.f, O = Fixed16 ? -32.f : 0.f;
		const float Rows[4][3] = {{S, 0, 0}, {0, S, 0}, {0, 0, 0}, {O + 0.25f, O + 0.5f, 1}};
		for (int r = 0; r < 4; r++)
			for (int c = 0; c < 3; c++)
				EXPECT_EQ(W[At + 1 + 3 * r + c], GeWord(GE_CMD_TMATRIX, GeFloat24(Rows[r][c]))) << r << "," << c;
	}
	RI->TexCoord16 = 0;
	Unlock();
}

// Two texture modifiers in a chain multiply both matrices into the record;
// only the first with a source other than "no change" sets the source,
// count and projection. Final blend and colour modifier fold in on the way.
TEST_F(MaterialStateTest, ModifierChainFoldsIntoOneRecord)
{
	UTexture* Tex = SmallTexture();
	UTexMatrix* Inner = Make<UTexMatrix>();
	Inner->Material = Tex;
	Inner->CoordSource = 4;
	Inner->Matrix = IdentityMatrix;
	Inner->Matrix.M[0][0] = 3.f;
	UTexMatrix* Middle = Make<UTexMatrix>();
	Middle->Material = Inner;
	Middle->CoordSource = 2;
	Middle->CoordCount = 3;
	Middle->TexModifierFlags = UTexModifier::bProjectCoords;
	Middle->Matrix = IdentityMatrix;
	Middle->Matrix.M[2][0] = 1.f;
	UColorModifier* Colour = Make<UColorModifier>();
	Colour->Material = Middle;
	Colour->Color = FColor(10, 20, 30, 40);
	UFinalBlend* Top = Blend(*this, Colour, 3, UFinalBlend::bAlphaTest, 77);

	FPSPRenderState R;
	EXPECT_EQ(FindMaterialOfKind(Top, R, MKF_Bitmap, 0.f), Tex);
	EXPECT_EQ(R.CoordSource, 2);
	EXPECT_EQ(R.CoordCount, 3);
	EXPECT_EQ(R.Flags & (PSF_ProjectedCoords | PSF_TextureMatrix | PSF_FinalBlend | PSF_ColourModifier | PSF_AlphaTest), (DWORD)(PSF_ProjectedCoords | PSF_TextureMatrix | PSF_FinalBlend | PSF_ColourModifier | PSF_AlphaTest));
	EXPECT_EQ(R.Flags & (PSF_DepthWrite | PSF_DepthTest), 0u);
	EXPECT_EQ(R.BlendMode, 3);
	EXPECT_EQ(R.AlphaRef(), 77);
	BYTE C[4];
	R.GetColour(C);
	EXPECT_EQ(C[0], 10);
	EXPECT_EQ(C[3], 40);
	// Middle x Inner: (u, v, 1) goes to (3u + 3, v).
	EXPECT_EQ(R.TextureMatrix.M[0][0], 3.f);
	EXPECT_EQ(R.TextureMatrix.M[2][0], 3.f);
	EXPECT_EQ(R.TextureMatrix.M[1][1], 1.f);

	// A chain that leads to no bitmap leaves the record alone.
	FPSPRenderState Untouched;
	UFinalBlend* OverColour = Blend(*this, Make<UConstantColor>(), 4, 0, 9);
	EXPECT_EQ(FindMaterialOfKind(OverColour, Untouched, MKF_Bitmap, 0.f), nullptr);
	EXPECT_EQ(Untouched.BlendMode, 0);
	EXPECT_EQ(Untouched.Flags, (DWORD)(PSF_DepthWrite | PSF_DepthTest));
}

// A combiner of operation 3 draws the object once with its first material
// through the object's recorded list, then leaves the second material
// bound with an adding frame-buffer blend that the commit keeps (blend
// mode 9); operations 0 and 1 bind one material alone.
TEST_F(MaterialStateTest, CombinerDrawsTwoPasses)
{
	DWORD* ListWords = (DWORD*)AllocAligned(64, 64);
	ListWords[0] = 0;
	ListWords[1] = GeWord(GE_CMD_RET, 0);
	FStandInListCache Cache(0, PlatformAddr32(ListWords));
	DisplayListCache = &Cache;
	SetPSPCachedListOffset(4);
	UTexture* First = SmallTexture();
	UTexture* Second = MakeTexture(TF_RGBA8, 8, 8, std::vector<BYTE>(256, 0x40));
	UCombiner* Comb = Make<UCombiner>();
	Comb->Material1 = First;
	Comb->Material2 = Second;
	Lock();
	for (BYTE Op : {0, 1, 3})
	{
		SCOPED_TRACE((int)Op);
		Comb->CombineOp = Op;
		RI->ResetRenderState();
		RI->RenderState.Reset();
		Take();
		RI->SetMaterial(Comb);
		RI->RequestTextureStage(0);
		RI->ApplyGERenderState();
		const std::vector<uint32_t> W = Take();
		EXPECT_EQ(RI->Pending.PendingTexture[0], (Op == 0 ? First : Second)->GetRenderResource());
		EXPECT_EQ(HasWord(W, GeWord(GE_CMD_CALL, (PlatformAddr32(ListWords) + 4) & 0xFFFFFF)), Op == 3);
		if (Op == 3)
		{
			EXPECT_EQ(RI->RenderState.BlendMode, PSB_LeaveAlone);
			EXPECT_EQ(LastArg(W, GE_CMD_ALPHA), (int64_t)(GFX_FACTOR_FIX | (GFX_FACTOR_FIX << 4)));
			EXPECT_TRUE(HasWord(W, GeWord(GE_CMD_SFIX, 0xFFFFFF)));
			EXPECT_EQ(LastArg(W, GE_CMD_ABE), 1);
		}
		else
			EXPECT_EQ(RI->RenderState.BlendMode, PSB_Opaque);
	}
	Unlock();
	SetPSPCachedListOffset(0);
	DisplayListCache = nullptr;
	GlobalAllocator->Free(ListWords);
}

// The canvas takes a texture, or a final blend over any bitmap (a texture,
// or the proxy of a white texel that its lines draw with); anything else
// is refused and changes nothing. The final blend's mode wins unless it
// is 0, when an alpha texture makes it 2.
TEST_F(MaterialStateTest, CanvasMaterialTakesTexturesAndFinalBlendsOverThem)
{
	UTexture* Plain = SmallTexture();
	UTexture* Alpha = SmallTexture(TEXF_Alpha);
	UTexture* Masked = SmallTexture(TEXF_Masked);
	struct FCanvasCase
	{
		const char* Name;
		UMaterial* Material;
		UBOOL Accepted;
		int Blend;
		DWORD FlagsOn;
		UBitmapMaterial* Bound;
	};
	UConstantColor* Colour = Make<UConstantColor>();
	UMaterial* Line = CanvasLineMaterial();
	ASSERT_NE(Line, nullptr);
	UBitmapMaterial* Proxy = (UBitmapMaterial*)((UFinalBlend*)Line)->Material;
	const FCanvasCase Cases[] = {
		{"texture", Plain, 1, 0, PSF_DepthWrite, Plain},
		{"alpha texture", Alpha, 1, 2, 0, Alpha},
		{"masked texture", Masked, 1, 0, PSF_AlphaTest, Masked},
		{"final blend over a texture", Blend(*this, Plain, 4, UFinalBlend::bTwoSided, 5), 1, 4, PSF_TwoSided, Plain},
		{"opaque final blend over an alpha texture", Blend(*this, Alpha, 0, 0, 0), 1, 2, 0, Alpha},
		{"the canvas's line material", Line, 1, 0, 0, Proxy},
		{"final blend over a colour", Blend(*this, Colour, 4, 0, 0), 0, -1, 0, nullptr},
		{"final blend over nothing", Blend(*this, nullptr, 4, 0, 0), 0, -1, 0, nullptr},
		{"colour", Colour, 0, -1, 0, nullptr},
		{"nothing", nullptr, 0, -1, 0, nullptr},
	};
	Lock();
	for (const FCanvasCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		RI->ResetRenderState();
		RI->RenderState.Reset();
		RI->RenderState.BlendMode = 7;
		EXPECT_EQ(RI->SetCanvasMaterial(C.Material), C.Accepted);
		if (!C.Accepted)
		{
			EXPECT_EQ(RI->RenderState.BlendMode, 7);
			EXPECT_EQ(RI->Pending.PendingTexture[0], nullptr);
			continue;
		}
		EXPECT_EQ(RI->RenderState.BlendMode, C.Blend);
		EXPECT_EQ(RI->RenderState.Flags & C.FlagsOn, C.FlagsOn);
		EXPECT_EQ(RI->Pending.PendingTexture[0], C.Bound->GetRenderResource());
	}
	Unlock();
}

// Time-driven texture modifiers take their matrix at the time of the level
// the frame's viewport shows: a panner of 0.1 textures a second along U
// has moved a quarter texture at 2.5 s, a rotator spinning a quarter turn
// a second has turned 225 degrees.
TEST_F(MaterialStateTest, TimeDrivenModifiersUseTheLevelsTime)
{
	ALevelInfo* Info = Make<ALevelInfo>();
	Info->Level = Info;
	Info->TimeSeconds = 2.5f;
	FLevelTimeClient Client;
	Client.Viewer = Info;
	SetClientLink(&Client);
	UTexPanner* Panner = Make<UTexPanner>();
	Panner->Material = SmallTexture();
	Panner->CoordSource = TCS_NoChange;
	Panner->ScrollRate = 0.1f;
	UTexRotator* Rotator = Make<UTexRotator>();
	Rotator->Material = SmallTexture();
	Rotator->CoordSource = TCS_NoChange;
	Rotator->RotationType = 1;
	Rotator->Rotation = FRotator(0, 16384, 0);
	const float H = -0.70710678f;
	struct FTimeCase
	{
		const char* Name;
		UMaterial* Material;
		float Rows[4][3];
	};
	const FTimeCase Cases[] = {
		{"panner", Panner, {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0.25f, 0, 1}}},
		{"rotator", Rotator, {{H, H, 0}, {-H, H, 0}, {0, 0, 0}, {0, 0, 1}}},
	};
	Lock();
	RI->Viewport = Pkg;
	EXPECT_FLOAT_EQ(RI->ViewportLevelTime(), 2.5f);
	for (const FTimeCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		RI->ResetRenderState();
		Take();
		RI->SetMaterial(C.Material);
		RI->RequestTextureStage(0);
		RI->ApplyGERenderState();
		const std::vector<uint32_t> W = Take();
		size_t At = 0;
		while (At < W.size() && W[At] != GeWord(GE_CMD_TMS, 0))
			At++;
		ASSERT_LE(At + 13, W.size());
		for (int r = 0; r < 4; r++)
			for (int c = 0; c < 3; c++)
				EXPECT_NEAR(GeFloatFromArgument(W[At + 1 + 3 * r + c]), C.Rows[r][c], 1e-3) << r << "," << c;
	}
	Unlock();
	SetClientLink(nullptr);
}

// Particle blend codes 0..6 as blend modes (a code from outside the table
// blends by alpha), and a list material drawing the first entry of its
// list, both answered through the material-kind link.
TEST_F(MaterialStateTest, ParticleAndListMaterialsAnswerThroughTheirLink)
{
	class FKindAnswers : public FMaterialKindLink
	{
	public:
		INT Code = 0;
		UMaterial* Texture = nullptr;
		UMaterial* First = nullptr;
		UBOOL GetParticleDrawState(UMaterial* Material, INT& BlendCode, UMaterial*& Out) override
		{
			if (!(Material->MaterialFlags & MKF_Particle))
				return 0;
			BlendCode = Code;
			Out = Texture;
			return 1;
		}
		UMaterial* GetFirstListMaterial(UMaterial*) override { return First; }
	} Kinds;
	Kinds.Texture = SmallTexture();
	SetMaterialKindLink(&Kinds);
	UMaterial* Particle = Make<UConstantColor>();
	Particle->MaterialFlags |= MKF_Particle;
	const int Modes[][2] = {{0, 2}, {1, 2}, {2, 1}, {3, 4}, {4, 3}, {5, 5}, {6, 6}, {7, 2}, {-1, 2}};
	Lock();
	for (const auto& M : Modes)
	{
		SCOPED_TRACE(M[0]);
		Kinds.Code = M[0];
		RI->ResetRenderState();
		RI->RenderState.Reset();
		RI->SetMaterial(Particle);
		EXPECT_EQ(RI->RenderState.BlendMode, M[1]);
		EXPECT_EQ(RI->RenderState.Flags & PSF_DepthWrite, 0u);
		EXPECT_EQ(RI->Pending.PendingTexture[0], ((UTexture*)Kinds.Texture)->GetRenderResource());
	}
	EXPECT_TRUE(RI->ParticleMaterialInUse);

	UTexture* First = SmallTexture(TEXF_Alpha);
	Kinds.First = First;
	UMaterial* List = Make<UConstantColor>();
	List->MaterialFlags |= MKF_Reserved8;
	RI->ResetRenderState();
	RI->RenderState.Reset();
	RI->SetMaterial(List);
	EXPECT_EQ(RI->Pending.PendingTexture[0], First->GetRenderResource());
	EXPECT_EQ(RI->RenderState.BlendMode, PSB_Alpha);
	// A list that leads back to itself stops.
	Kinds.First = List;
	RI->ResetRenderState();
	RI->SetMaterial(List);
	EXPECT_EQ(RI->Pending.PendingTexture[0], nullptr);
	Unlock();
	SetMaterialKindLink(nullptr);
}
