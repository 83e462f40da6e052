/*
 * Gives canvas tests a canvas whose draws end up in a recorder, with a font of known glyph widths
 * so that expected positions can be worked out by hand.
 */
#include "tests/engine/framework/CanvasFixture.h"
#include "engine/game_engine/EngineClasses.h"
#include "tests/support/PackageFixture.h"

FBitmapFontSpec CanvasTestFontSpec()
{
	FBitmapFontSpec Spec = FixedCellFontSpec(32, 126, 6, 10);
	// Uneven widths make a measured text depend on its letters: "i W" adds up to 2 + 4 + 10 = 16.
	for (FFontGlyphSize& G : Spec.Glyphs)
	{
		if (G.Char == ' ')
			G.Width = 4;
		else if (G.Char == 'W')
			G.Width = 10;
		else if (G.Char == 'i')
			G.Width = 2;
		else if (G.Char == '_')
			G.Width = 8;
	}
	return Spec;
}

void CanvasTest::SetUp()
{
	StartPackageSystem();
	RegisterEngineClasses();
	Pkg = UObject::CreatePackage(nullptr, "CanvasTest");
	Client.Interface = &Recorder;
	SetClientLink(&Client);
	Font = BuildBitmapFont(Pkg, "TestFont", CanvasTestFontSpec());
	ASSERT_NE(Font, nullptr);
	Canvas = (UCanvas*)UObject::ConstructObject(UCanvas::GetClassObject(), Pkg, FName("Canvas", FNAME_Add), 0);
	Canvas->Update();
	Canvas->CurrentFont = Font;
	Canvas->DrawStyle = 1;
	Canvas->DrawColour = FColor(255, 255, 255, 255);
}

void CanvasTest::TearDown()
{
	SetClientLink(nullptr);
	StopPackageSystem();
}

std::vector<FRecordedTile> CanvasTest::DrawnTiles()
{
	// Tiles still held in the batch would be missing from the copy without this flush; the reset
	// below keeps them out of the next call's result.
	Canvas->FlushBatcher();
	std::vector<FRecordedTile> Tiles = Recorder.Tiles();
	Recorder.Reset();
	return Tiles;
}
