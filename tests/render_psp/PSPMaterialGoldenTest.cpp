// One frame with a quad for each kind of material (textures opaque, with
// alpha and masked; final blends; texture-coordinate modifiers at a fixed
// level time; a combiner), each set through the render interface,
// committed and drawn, run by the host graphics engine and compared with
// tests/render_psp/golden/material_quads.png. A few pixels are checked by
// hand as well.
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/ShaderMaterials.h"
#include "engine/render/TexModifiers.h"
#include "platform/Display.h"
#include "tests/render_psp/MaterialStateFixture.h"
#include "tests/support/GoldenPicture.h"

namespace
{
	using MaterialGoldenTest = FMaterialStateFixture;

	class FGoldenLevelClient : public FClientLink
	{
	public:
		AActor* Viewer = nullptr;
		AActor* GetViewportActor(UObject*) override { return Viewer; }
	};

	struct FQuadVertex
	{
		float U, V;
		uint32_t Colour;
		float X, Y, Z;
	};

	constexpr int QUAD_SIZE = 80;
	int QuadLeft(int Index) { return 16 + (Index % 5) * 92; }
	int QuadTop(int Index) { return 40 + (Index / 5) * 110; }

	// A quad in the frame's pixels, as clip coordinates for identity
	// matrices.
	void DrawQuad(int Index)
	{
		const float X0 = QuadLeft(Index) / 240.f - 1.f, X1 = (QuadLeft(Index) + QUAD_SIZE) / 240.f - 1.f;
		const float Y0 = 1.f - QuadTop(Index) / 136.f, Y1 = 1.f - (QuadTop(Index) + QUAD_SIZE) / 136.f;
		const uint32_t Grey = 0xFF7F7F7Fu;
		const FQuadVertex V[4] = {{0, 0, Grey, X0, Y0, 0}, {1, 0, Grey, X1, Y0, 0}, {0, 1, Grey, X0, Y1, 0}, {1, 1, Grey, X1, Y1, 0}};
		const uint32_t Block = PlatformGfxGetMemory(sizeof(V));
		ASSERT_NE(Block, 0u);
		memcpy(GEListWords(Block), V, sizeof(V));
		PlatformGfxDrawArray(GFX_TRIANGLE_STRIP, GFX_TEXTURE_32BITF | GFX_COLOUR_8888 | GFX_VERTEX_32BITF, 4, 0, Block);
	}
} // namespace

TEST_F(MaterialGoldenTest, MaterialQuads)
{
	// 16 x 16 textures: an RGB8 checker of red and yellow cells of 4
	// texels; white with alpha rising to the right; magenta with every
	// other cell cut out. (Colours with equal red and blue.)
	std::vector<BYTE> Checker, Ramp, Holes;
	for (int y = 0; y < 16; y++)
		for (int x = 0; x < 16; x++)
		{
			const bool Odd = ((x / 4) + (y / 4)) % 2;
			const BYTE Rgb[3] = {0, (BYTE)(Odd ? 255 : 0), 255}; // blue, green, red
			Checker.insert(Checker.end(), Rgb, Rgb + 3);
			const BYTE White[4] = {255, 255, 255, (BYTE)(x * 17)};
			Ramp.insert(Ramp.end(), White, White + 4);
			const BYTE Magenta[4] = {255, 0, 255, (BYTE)(Odd ? 0 : 255)};
			Holes.insert(Holes.end(), Magenta, Magenta + 4);
		}
	UTexture* Opaque = MakeTexture(TF_RGB8, 16, 16, Checker);
	UTexture* Alpha = MakeTexture(TF_RGBA8, 16, 16, Ramp, TEXF_Alpha);
	UTexture* Masked = MakeTexture(TF_RGBA8, 16, 16, Holes, TEXF_Masked);
	auto Blend = [&](UMaterial* Inner, BYTE Mode, DWORD Flags) {
		UFinalBlend* B = Make<UFinalBlend>();
		B->Material = Inner;
		B->FrameBufferBlending = Mode;
		B->BlendFlags = Flags;
		return (UMaterial*)B;
	};
	UTexPanner* Panner = Make<UTexPanner>();
	Panner->Material = Opaque;
	Panner->CoordSource = TCS_NoChange;
	Panner->ScrollRate = 0.1f;
	UTexRotator* Rotator = Make<UTexRotator>();
	Rotator->Material = Opaque;
	Rotator->CoordSource = TCS_NoChange;
	Rotator->RotationType = 1;
	Rotator->Rotation = FRotator(0, 16384, 0);
	UTexScaler* Scaler = Make<UTexScaler>();
	Scaler->Material = Opaque;
	Scaler->CoordSource = TCS_NoChange;
	Scaler->UScale = Scaler->VScale = 0.5f;
	UCombiner* Second = Make<UCombiner>();
	Second->CombineOp = 1;
	Second->Material1 = Opaque;
	Second->Material2 = Masked;
	UMaterial* const Materials[10] = {
		Opaque,
		Alpha,
		Masked,
		Blend(Alpha, PSB_Additive, UFinalBlend::bTestDepth),
		Blend(Opaque, PSB_Modulate, UFinalBlend::bTestDepth),
		Blend(Opaque, PSB_Subtract, UFinalBlend::bTestDepth),
		Panner,
		Rotator,
		Scaler,
		Second,
	};

	ALevelInfo* Info = Make<ALevelInfo>();
	Info->Level = Info;
	Info->TimeSeconds = 2.5f;
	FGoldenLevelClient Client;
	Client.Viewer = Info;
	SetClientLink(&Client);

	// From the state the frame start leaves: texturing on, the buffer not
	// on display as the target.
	Lock();
	Unlock();
	Lock();
	RI->Viewport = Pkg;
	const DWORD Background = 0xFF806040; // red 0x40, green 0x60, blue 0x80
	RI->ClearTarget(1, Background, 1, 0);
	for (INT Kind = 0; Kind < 3; Kind++)
		RI->SetTransform(Kind, IdentityMatrix);
	PlatformGfxTexFilter(GFX_NEAREST, GFX_NEAREST);
	for (int i = 0; i < 10; i++)
	{
		RI->SetMaterial(Materials[i]);
		RI->RequestTextureStage(0);
		RI->ApplyGERenderState();
		DrawQuad(i);
	}
	Unlock();
	Lock();
	Unlock();
	Device->Present(nullptr);
	SetClientLink(nullptr);

	// The picture as the display shows it.
	FDisplayFrame Shown;
	PlatformDisplayGetFrameBuf(&Shown);
	std::vector<uint8_t> Rgb((size_t)DISPLAY_WIDTH * DISPLAY_HEIGHT * 3);
	PlatformDisplayFrameToRgb(Shown, Rgb.data());
	auto At = [&](int Quad, int Dx, int Dy) {
		const uint8_t* P = &Rgb[((size_t)(QuadTop(Quad) + Dy) * DISPLAY_WIDTH + QuadLeft(Quad) + Dx) * 3];
		return std::vector<int>{P[0], P[1], P[2]};
	};
	// The checker's first cell is red, the next one yellow.
	const std::vector<int> Red = At(0, 5, 5), Yellow = At(0, 25, 5);
	EXPECT_TRUE(Red[0] >= 240 && Red[1] <= 8 && Red[2] <= 8) << Red[0] << " " << Red[1] << " " << Red[2];
	EXPECT_TRUE(Yellow[0] >= 240 && Yellow[1] >= 240 && Yellow[2] <= 8);
	// A cut-out cell of the masked texture shows the background; a kept
	// one is magenta.
	const std::vector<int> Hole = At(2, 25, 5), Kept = At(2, 5, 5);
	EXPECT_TRUE(std::abs(Hole[0] - 0x40) <= 8 && std::abs(Hole[1] - 0x60) <= 4 && std::abs(Hole[2] - 0x80) <= 8);
	EXPECT_TRUE(Kept[0] >= 240 && Kept[1] <= 8 && Kept[2] >= 240);
	// The alpha ramp blends white in from the left; added, it brightens
	// the background on the right half.
	const std::vector<int> Left = At(1, 2, 40), Right = At(1, 77, 40), Added = At(3, 77, 40);
	EXPECT_LT(Left[0], Right[0]);
	EXPECT_GT(Added[1], 0x60 + 60);
	// Outside every quad: the background.
	const std::vector<int> Outside = At(0, -8, -8);
	EXPECT_TRUE(std::abs(Outside[0] - 0x40) <= 8 && std::abs(Outside[2] - 0x80) <= 8);

	CompareWithGoldenPicture(QOR_RENDER_GOLDEN_DIR, QOR_RENDER_GOLDEN_OUT, "material_quads", Rgb, DISPLAY_WIDTH, DISPLAY_HEIGHT);
}
