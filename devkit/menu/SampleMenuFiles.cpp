// The sample menus' files: the documents, the font and its page, the
// picture packages, the sound packages of the cues and the music.
#include "devkit/menu/SampleMenus.h"
#include "core/containers/Array.h"
#include "core/files/FileManager.h"
#include "core/object/ObjectFlags.h"
#include "devkit/level/SampleAmbience.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/render/Texture.h"

#include <filesystem>
#include <fstream>

// Builds the sample menus' pictures, sounds and font in memory and writes them as files under a
// system folder. WriteSampleMenus runs the whole: documents and font go into the ORVEL subfolder,
// packages beside it. A package must be filled before it is saved, so its build step comes first.
// Failures travel back as false, and files already written stay in place.
const char SampleMenuFontFile[] = "Menu.mft";

namespace
{
	// Shared by the font's description and its page, so rectangles and letters line up. 128 / 8
	// gives 16 cells a row and 256 in all, enough for the font's 96 characters.
	constexpr INT FontCell = 8, FontPageSize = 128;
	constexpr INT PictureSize = 64;

	bool WriteMenuFileBytes(const std::string& Path, const void* Data, size_t Size)
	{
		// A failed open needs no test of its own: the write then does nothing and good() is false.
		// Empty data also counts as failure, though the file is created.
		std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
		Out.write((const char*)Data, (std::streamsize)Size);
		return Size > 0 && Out.good();
	}

	std::string UpperMenuFileName(std::string Name)
	{
		for (char& C : Name)
			C = (char)toupper((unsigned char)C);
		return Name;
	}

	// A picture of its own colour and pattern (stripes, checks or rings by
	// its place in the list), so that a wrong picture shows.
	UTexture* BuildMenuPicture(UObject* Outer, const std::string& Name, INT Index)
	{
		static const DWORD Colours[] = {0x5A9F3B, 0x4B7FDF, 0xDAAA30, 0xF0AD67, 0xE0E0E8, 0xF4CF37, 0xCC9873, 0xDF4B4B, 0x6BBFEA};
		// Nine colours and three patterns repeat together after nine pictures, so picture 9 looks
		// like picture 0.
		const DWORD Colour = Colours[Index % (INT)(sizeof(Colours) / sizeof(Colours[0]))];
		const INT Pattern = Index % 3;
		return BuildP8Texture(
			Outer, Name.c_str(), PictureSize, PictureSize,
			[Pattern](INT X, INT Y) {
				if (Pattern == 0)
					return (BYTE)((X / 8) % 2);
				if (Pattern == 1)
					return (BYTE)(((X / 8) + (Y / 8)) % 2);
				// The squared distance needs no root; the inner disc reaches almost 10 texels and
				// the rings narrow outwards.
				const INT DX = X - PictureSize / 2, DY = Y - PictureSize / 2;
				return (BYTE)(((DX * DX + DY * DY) / 96) % 2);
			},
			[Colour](INT I) {
				// Index 0 gets the colour at half brightness. The mask removes the bit the shift
				// moves from one channel into the next: 0x5A9F3B becomes 0x2D4F1D.
				const DWORD Shade = I ? Colour : ((Colour >> 1) & 0x7F7F7Fu);
				return 0xFF000000u | Shade;
			});
	}

	const char* PicturePackage(ESampleMenuDocument Document) { return Document == MENU_DOC_INGAME ? "QOR_INGAME_mgm" : "QOR_Menu_mgm"; }

	// Saves the package "<Name>.u" through the global file manager and
	// writes it into SystemFolder under the disc's upper-case name.
	bool SaveMenuPackage(UPackage* Outer, const std::string& Name, const std::string& SystemFolder)
	{
		const std::string File = Name + ".u";
		TArray<BYTE> Saved;
		// The order matters: the bytes loaded back are those just saved, and a failed step skips
		// the rest.
		return UObject::SavePackage(Outer, nullptr, OF_Importable, File.c_str()) && LoadFileToArray(Saved, File.c_str()) &&
			WriteMenuFileBytes(SystemFolder + "/" + UpperMenuFileName(File), Saved.GetData(), (size_t)Saved.Num);
	}
}

const TCHAR* const SampleMenuCueSounds[SampleMenuCueSoundCount] = {"Click", "Back", "Continue", "highlight"};
const TCHAR* const SampleMenuMusicSounds[SampleMenuMusicSoundCount] = {"menu", "menu_online", "mission_completed", "mission_failed"};

bool BuildSampleMenuSounds()
{
	const struct
	{
		const TCHAR* Package;
		const TCHAR* const* Sounds;
		INT Count;
	} Packages[] = {{"UI", SampleMenuCueSounds, SampleMenuCueSoundCount}, {"Music", SampleMenuMusicSounds, SampleMenuMusicSoundCount}};
	for (const auto& P : Packages)
	{
		UPackage* Outer = UObject::CreatePackage(nullptr, P.Package);
		for (INT i = 0; i < P.Count; i++)
			if (!MakeSampleEventSound(Outer, P.Sounds[i]))
				return false;
	}
	return true;
}

bool BuildSampleMenuPictures(UObject* Outer, ESampleMenuDocument Document)
{
	// Colour and pattern follow the place in the list, so reordering the pictures changes their
	// looks.
	INT Index = 0;
	for (const std::string& Picture : SampleMenuPictures(Document))
		if (!BuildMenuPicture(Outer, Picture, Index++))
			return false;
	return true;
}

FMenuFontSpec SampleMenuFont()
{
	// The trade mark sign must come right after the ASCII characters: GridMenuFontTexel draws it
	// in cell 95.
	FMenuFontSpec Spec = GridMenuFontSpec(MenuFontAscii() + u"\u2122", 144, FontCell, FontPageSize);
	Spec.Name = "Menu";
	return Spec;
}

bool BuildSampleMenuFontPages(UObject* Outer)
{
	const FMenuFontSpec Font = SampleMenuFont();
	// The textures are named from the font file, "MENU_0" for the first page.
	for (INT Page = 0; Page < (INT)Font.Pages.size(); Page++)
		if (!BuildGridMenuFontPage(Outer, SampleMenuFontFile, Page, FontPageSize, FontCell))
			return false;
	return true;
}

bool WriteSampleMenus(const std::string& SystemFolder)
{
	const std::string Orvel = SystemFolder + "/ORVEL";
	std::error_code Error;
	// An existing folder is no error, and with the error code given a failure is reported there
	// instead of thrown.
	std::filesystem::create_directories(Orvel, Error);
	if (Error)
		return false;
	// Once this is false the later writes are skipped, though the loop still runs on.
	bool Ok = true;
	for (ESampleMenuDocument Document : {MENU_DOC_MAIN, MENU_DOC_INGAME})
	{
		const std::vector<BYTE> Bytes = WriteMenuDocument(SampleMenuDocument(Document));
		Ok = Ok && WriteMenuFileBytes(Orvel + "/" + SampleMenuDocumentFile(Document), Bytes.data(), Bytes.size());

		const std::string Package = PicturePackage(Document);
		UPackage* Outer = UObject::CreatePackage(nullptr, Package.c_str());
		Ok = Ok && BuildSampleMenuPictures(Outer, Document) && SaveMenuPackage(Outer, Package, SystemFolder);
	}
	Ok = Ok && BuildSampleMenuSounds();
	// Asks for the packages by name again, relying on getting the ones the sounds were just built
	// in.
	for (const char* Sounds : {"UI", "Music"})
		Ok = Ok && SaveMenuPackage(UObject::CreatePackage(nullptr, Sounds), Sounds, SystemFolder);
	const std::vector<BYTE> Font = WriteMenuFontFile(SampleMenuFont());
	return Ok && WriteMenuFileBytes(Orvel + "/" + SampleMenuFontFile, Font.data(), Font.size());
}
