// The game's menu pictures on engine textures, and image elements and
// rectangles drawn through the real canvas batcher into a recording
// render interface.
#include "devkit/render/TextureBuilder.h"
#include "tests/support/PackageFixture.h"
#include "tests/support/MenuCanvasFixture.h"
#include "tests/support/MenuMemoryFiles.h"
#include "ui/base/DrawContext.h"
#include "ui/base/Renderer.h"
#include "ui/document/Project.h"
#include "ui/element/EnumNames.h"
#include "ui/host/MenuCanvas.h"
#include "ui/host/MenuDrawElements.h"
#include "ui/host/MatrixStack.h"
#include "ui/host/MenuImage.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuProviders.h"
#include "ui/host/MenuRuntime.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/framework/Canvas.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
	// Each texel has index 0 and each palette entry is Colour, so the picture is one solid colour
	// whatever its size.
	UTexture* BuildMenuPicture(UObject* Outer, const char* Name, INT W, INT H, DWORD Colour)
	{
		return BuildP8Texture(
			Outer, Name, W, H, [](INT, INT) { return (BYTE)0; }, [Colour](INT) { return Colour; });
	}

	// The runtime over the recording canvas, its viewport handed over.
	class MenuDrawTest : public testing::Test
	{
	protected:
		FUiCanvas Engine;
		// Declared after Engine and so destroyed before it: the runtime holds Engine's viewport
		// from SetUp on.
		FUiMemoryRuntime Host;
		UTexture* Red = nullptr;
		UTexture* Blue = nullptr;

		void SetUp() override
		{
			Host.Runtime->SetHostContext(Engine.Viewport);
			GetDrawContext()->StartFrame();
			Red = BuildMenuPicture(Engine.Pkg, "RED", 16, 8, 0xFFFF0000);
			Blue = BuildMenuPicture(Engine.Pkg, "BLUE", 16, 8, 0xFF0000FF);
		}
		// An image element of the factory set showing a picture of the
		// texture at the box, with the blend mode named.
		std::unique_ptr<FMenuImageElement> Element(UTexture* Texture, const char* Blend = "Normal", float Rotation = 0.f)
		{
			auto* Image = new FMenuImage();
			Image->Texture = Texture;
			// The texel rectangle spans the whole 16 x 8 picture. The box below is 32 x 16 in the
			// order left, right, top, bottom, so screen size and texel size stay distinguishable
			// in the recorded tiles.
			Image->TexelRight = Image->TextureWidth = 16;
			Image->TexelBottom = Image->TextureHeight = 8;
			Images.emplace_back(Image);
			// The cast is unchecked and relies on the runtime's factory set making
			// FMenuImageElement objects.
			std::unique_ptr<FMenuImageElement> E(static_cast<FMenuImageElement*>(GetFactorySet()->GetProviders().Controls->CreateImageElement()));
			E->Visual = GetFactorySet()->GetProviders().Visuals->CreateImageVisual();
			auto* Visual = static_cast<OrvelImageVisual*>(E->Visual);
			Visual->Box = {10, 42, 20, 36};
			Visual->Rotation = Rotation;
			E->Image = Image;
			// A misspelt mode name would not fail here: Lookup gives -1, which the cast turns into
			// 255.
			E->BlendMode = (BYTE)OrvelEnumNames::Lookup(ORVEL_ENUM_BLEND_MODES, Blend);
			return E;
		}
		// Owns the pictures, since an element gets only a raw pointer. The elements are locals of
		// the test bodies and so go before this fixture member does.
		std::vector<std::unique_ptr<FMenuImage>> Images;
	};
}

TEST(MenuImageNames, FromThePictureFileName)
{
	// The name is the part after the last backslash, in upper case; a forward slash does not
	// separate. The rows with two extensions fit a search in list order that cuts at the first
	// listed extension found and then stops: "b.JPG.tga" is cut at .JPG and gives B, while
	// "menu.dds.tga" is cut at .TGA and keeps .DDS.
	const struct
	{
		const char* Path;
		const char* Name;
	} Cases[] = {{"menu\\Title.tga", "TITLE"}, {"menu.dds.tga", "MENU.DDS"}, {"title.png", "TITLE.PNG"}, {"art/menu\\pics/Title.jpg", "PICS/TITLE"},
		{"a\\b.JPG.tga", "B"}, {"Shot.DDS", "SHOT"}};
	for (const auto& Case : Cases)
		EXPECT_EQ(MenuTextureName(Case.Path, {".JPG", ".TGA", ".DDS"}), Case.Name) << Case.Path;
	EXPECT_TRUE(IsPlainMenuPackageName("Main_Menu-2"));
	for (const char* Name : {"", "..\\Maps\\X", "a.b", "a/b", "a b"})
		EXPECT_FALSE(IsPlainMenuPackageName(Name)) << Name;
}

TEST(MenuImage, PicturesFindTheirTextures)
{
	// The document's own package on file holds TITLE too (8 x 4) and OTHER;
	// the loaded TITLE (16 x 8) wins.
	std::string Saved;
	{
		// The scratch engine ends with this block, and the package is carried over as saved bytes.
		// That way OTHER has to come from the file and not from an object still loaded.
		FUiCanvas Scratch;
		UPackage* Own = UObject::CreatePackage(nullptr, "Doc_mgm");
		BuildMenuPicture(Own, "TITLE", 8, 4, 0xFF00FF00);
		BuildMenuPicture(Own, "OTHER", 8, 4, 0xFF00FF00);
		ASSERT_TRUE(UObject::SavePackage(Own, nullptr, OF_Importable, "Doc_mgm"));
		Saved = PackageFiles().GetFile("Doc_mgm");
	}
	FUiCanvas Engine;
	FUiMemoryRuntime Host;
	PackageFiles().SetFile("Doc_mgm", Saved);
	PackageFiles().SetFile("Engine", EmptyPackageFile());
	// The package name has nothing to do with the document: a loaded texture is found by its own
	// name.
	UPackage* Loaded = UObject::CreatePackage(nullptr, "Shown");
	BuildMenuPicture(Loaded, "TITLE", 16, 8, 0xFFFF0000);
	OrvelProject Document;
	Document.SetName("Doc");
	FMenuPath Folder("menu");
	FMenuImage Title;
	Title.Load(&Document, &Folder, "Title.tga");
	ASSERT_NE(Title.Texture, nullptr);
	EXPECT_EQ(Title.Texture->GetOuter(), Loaded);
	EXPECT_EQ((std::vector<INT>{Title.TexelLeft, Title.TexelRight, Title.TexelTop, Title.TexelBottom, Title.TextureWidth, Title.TextureHeight}),
		(std::vector<INT>{0, 16, 0, 8, 16, 8}));
	FMenuImage Other;
	Other.Load(&Document, &Folder, "\\Other.tga");
	ASSERT_NE(Other.Texture, nullptr) << "from the document's package";
	EXPECT_STREQ(Other.Texture->GetOuter()->GetName(), "Doc_mgm");
	// A document whose name is no plain name does not name a package.
	OrvelProject Odd;
	Odd.SetName("..\\Doc");
	FMenuImage Missing;
	// Set to values no load would give, to show which fields a failed load leaves alone and which
	// it clears.
	Missing.TextureWidth = 77;
	Missing.TexelRight = 5;
	Missing.Load(&Odd, &Folder, "Nothing.tga");
	EXPECT_EQ(Missing.Texture, nullptr);
	EXPECT_EQ(Missing.TextureWidth, 77) << "a failed load keeps the size";
	EXPECT_EQ(Missing.TexelRight, 0);
	// A name longer than the lookups take is not looked up.
	FMenuImage Long;
	// The part after the backslash is still TITLE, which is loaded, so a null texture can only
	// come from the length of the path.
	Long.Load(&Document, &Folder, (std::string(1100, 'A') + "\\Title.tga").c_str());
	EXPECT_EQ(Long.Texture, nullptr);
}

TEST_F(MenuDrawTest, ImagesFlushOnlyWhenTheTextureOrBlendChanges)
{
	UFinalBlend* Blend = GetMenuFinalBlend();
	auto First = Element(Red), Second = Element(Red), Third = Element(Blue);
	GetDrawContext()->Changed = 0;
	First->Draw();
	EXPECT_EQ(Blend->Material, Red);
	EXPECT_EQ(Blend->FrameBufferBlending, 2);
	Second->Draw();
	// Tiles wait in the batcher until a flush, so the recorder has to be read after it. The second
	// image changes neither texture nor blend and joins the first one's batch.
	Engine.Canvas->Batcher->Flush();
	ASSERT_EQ(Engine.Recorder.Draws.size(), 1u) << "one batch for two images of one texture";
	EXPECT_EQ(Engine.Recorder.Draws[0].PrimitiveCount, 2);
	Engine.Recorder.Reset();
	First->Draw();
	Third->Draw();
	Engine.Canvas->Batcher->Flush();
	EXPECT_EQ(Engine.Recorder.Draws.size(), 2u) << "another texture flushes";
	EXPECT_EQ(Blend->Material, Blue);
	Engine.Recorder.Reset();

	// A tile at the box, the colour red, green, blue, alpha from the
	// lowest byte (halved on the tile); texels over the picture.
	auto Tinted = Element(Red);
	// The three lower bytes 0xFF, 0x40 and 0x20 are halved with truncation to 127, 32 and 16; the
	// top byte, 0x80, stays 128.
	static_cast<OrvelImageVisual*>(Tinted->Visual)->Colour = 0x80FF4020;
	Tinted->Draw();
	const std::vector<FRecordedTile> Tiles = Engine.Tiles();
	ASSERT_EQ(Tiles.size(), 1u);
	// The recorded corners come as x, y pairs, so the box {10, 42, 20, 36} reads 10, 20, 42, 36
	// here.
	EXPECT_EQ((std::vector<INT>{Tiles[0].X1, Tiles[0].Y1, Tiles[0].X2, Tiles[0].Y2}), (std::vector<INT>{10, 20, 42, 36}));
	EXPECT_EQ((std::vector<INT>{Tiles[0].Colour[0], Tiles[0].Colour[1], Tiles[0].Colour[2], Tiles[0].Colour[3]}), (std::vector<INT>{127, 32, 16, 128}));
	EXPECT_EQ((std::vector<INT>{Tiles[0].U1, Tiles[0].V1, Tiles[0].U2, Tiles[0].V2}), (std::vector<INT>{0, 0, 16, 8}));

	// The blend table, and SETMASK over every mode.
	const std::pair<const char*, INT> Modes[] = {{"Plain Color", 0}, {"Modulate", 1}, {"Add", 4}, {"Lighten", 6}, {"Normal", 2}, {"Custom4", 2}};
	for (const auto& [Mode, Want] : Modes)
	{
		const INT Value = OrvelEnumNames::Lookup(ORVEL_ENUM_BLEND_MODES, Mode);
		EXPECT_EQ(MenuImageBlending(Value, ORVEL_MASK_NOMASK), Want) << Mode;
		EXPECT_EQ(MenuImageBlending(Value, ORVEL_MASK_USEMASK), Want) << Mode;
	}
	GetDrawContext()->SetMaskMode(ORVEL_MASK_SETMASK);
	// "Add" has blending 4 in the table above, so the 7 below shows that SETMASK overrides the
	// element's own mode.
	auto Added = Element(Blue, "Add");
	Added->Draw();
	EXPECT_EQ(Blend->FrameBufferBlending, 7);
	EXPECT_TRUE(Blend->BlendFlags & UFinalBlend::bWriteDepth);
	// Z from the depth value SETMASK stepped down: 0.99 x 100 - 99.05 is
	// below 0.
	EXPECT_EQ(MenuQuadDepth(), 0.f);
}

TEST_F(MenuDrawTest, TheTurnIsSettledAtTheFirstDraw)
{
	auto Flat = Element(Red, "Normal", 0.f), Turned = Element(Red, "Normal", 90.f);
	Flat->Draw();
	// Rotated was settled as 0 by the draw before, so this later angle has no effect and the image
	// still goes out as a plain tile. Code that wants a turned image must set the rotation before
	// the first draw.
	static_cast<OrvelImageVisual*>(Flat->Visual)->Rotation = 45.f;
	Flat->Draw();
	EXPECT_EQ(Flat->Rotated, 0);
	EXPECT_EQ(Engine.Tiles().size(), 2u) << "both as tiles";
	Turned->Draw();
	EXPECT_EQ(Turned->Rotated, 1);
	Engine.Canvas->Batcher->Flush();
	ASSERT_EQ(Engine.Recorder.Draws.size(), 1u);
	EXPECT_EQ(Engine.Recorder.Draws[0].Material, GetMenuFinalBlend()) << "a general quad through the final blend";
	// One quad as two triangles of three vertices each.
	EXPECT_EQ(Engine.Recorder.Draws[0].Vertices.size(), 6u);
	Engine.Recorder.Reset();
	// No picture texture: nothing, and the matrix stack is left as it was.
	auto Empty = Element(nullptr);
	Empty->Draw();
	EXPECT_TRUE(Engine.Draws().empty());
	// A draw that gave up between a push and its pop would leave the index above 0, and later
	// elements would be drawn under a stale matrix.
	EXPECT_EQ(static_cast<FMenuMatrixStack*>(GetRenderer())->GetCurrentIndex(), 0);
}

TEST_F(MenuDrawTest, RectanglesFillAndBorder)
{
	auto Rect = std::unique_ptr<FMenuRectShapeElement>(static_cast<FMenuRectShapeElement*>(GetFactorySet()->GetProviders().Controls->CreateRectShape()));
	Rect->Visual = GetFactorySet()->GetProviders().Visuals->CreateRectVisual();
	auto* Visual = static_cast<OrvelRectVisual*>(Rect->Visual);
	Visual->Box = {100, 140, 50, 70};
	Visual->BorderWidth = 2;
	Visual->Colour = 0xFF00FF00;
	Visual->BorderColour = 0xFFFFFFFF;
	// Both flags clear: nothing.
	Rect->ShapeFlags = 0;
	Rect->Draw();
	EXPECT_TRUE(Engine.Draws().empty());
	// Fill and border: the fill inside the border, then four strips.
	Rect->ShapeFlags = 3;
	Rect->Draw();
	const std::vector<FRecordedDraw> Draws = Engine.Draws();
	ASSERT_EQ(Draws.size(), 1u);
	// Five quads of six vertices, the fill first and then the strips. They differ only in vertex
	// colour, so they share one draw.
	ASSERT_EQ(Draws[0].Vertices.size(), 5u * 6u);
	const FCanvasVertex& FillCorner = Draws[0].Vertices[0];
	// The border of 2 moves the fill's corner from (100, 50) to (102, 52), so fill and border do
	// not overlap.
	EXPECT_EQ((std::vector<INT>{FillCorner.X, FillCorner.Y}), (std::vector<INT>{102, 52}));
	// Unlike on an image tile, the colour is not halved: green stays 255.
	EXPECT_EQ((std::vector<INT>{FillCorner.Colour[0], FillCorner.Colour[1], FillCorner.Colour[2], FillCorner.Colour[3]}), (std::vector<INT>{0, 255, 0, 255}));
	// Vertex 6 is the first one after the fill's quad. The fill has 0 in this channel, so 255 can
	// only come from the border.
	EXPECT_EQ(Draws[0].Vertices[6].Colour[0], 255) << "the border's colour";
	EXPECT_EQ(GetMenuFinalBlend()->FrameBufferBlending, 2);
}
