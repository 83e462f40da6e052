/*
 * Finds single bytes in a package's text by walking its name and export tables, then changes them
 * in place without altering the length. The offsets come from the shared export reader, and a
 * small cursor steps over the fields in front of the wanted byte. Each search comes before the
 * write, so a failed search leaves the string untouched.
 */
#include "tests/support/DamagedEngineBytes.h"
#include "core/serialize/Archive.h"
#include "tests/support/PackageExports.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
	// Reads compact indices and plain fields from an export's data.
	struct FDataCursor
	{
		const std::string& File;
		size_t At;
		INT Index()
		{
			INT Value = 0;
			const INT Used = DecodeCompactIndex((const BYTE*)File.data() + At, (INT)(File.size() - At), Value);
			// An index that does not decode still moves the cursor one byte on.
			At += (size_t)(Used ? Used : 1);
			return Value;
		}
	};

	// The export named Name whose outer is named OuterName (none: the
	// package), or -1.
	INT FindExportIn(const std::string& File, const char* Name, const char* OuterName)
	{
		const std::vector<std::string> Names = ReadNameTexts(File);
		const std::vector<FExportBytes> Exports = ReadExportBytes(File);
		for (size_t i = 0; i < Exports.size(); i++)
		{
			INT Outer = 0;
			memcpy(&Outer, File.data() + Exports[i].OuterAt, 4);
			// An outer reference counts exports from 1, so 5 means Exports[4]; 0 is the package
			// itself, and a negative one never matches a named outer.
			const bool OuterFits = OuterName ? Outer > 0 && (size_t)Outer <= Exports.size() && Names[(size_t)Exports[(size_t)Outer - 1].NameIndex] == OuterName
											 : Outer == 0;
			if (Names[(size_t)Exports[i].NameIndex] == Name && OuterFits)
				return (INT)i;
		}
		return -1;
	}
}

bool DamageFieldChainFlags(std::string& Engine)
{
	const INT Export = FindExportIn(Engine, "AppliedBobHeight", "Pawn");
	if (Export < 0)
		return false;
	// The flags are a little-endian word, so byte 2 holds bits 16 to 23; 0x94 leaves bits 18, 20
	// and 23 set and clears the others of that byte.
	Engine[ReadExportBytes(Engine)[(size_t)Export].FlagsAt + 2] = (char)0x94;
	return true;
}

bool DamageStructPropertyType(std::string& Engine)
{
	const INT Export = FindExportIn(Engine, "Element", "PoolEntries");
	if (Export < 0)
		return false;
	const FExportBytes E = ReadExportBytes(Engine)[(size_t)Export];
	FDataCursor Data{Engine, (size_t)E.Offset};
	Data.Index(); // the end of its property values
	Data.Index(); // super
	Data.Index(); // next
	Data.At += 2; // array count
	DWORD Flags = 0;
	memcpy(&Flags, Engine.data() + Data.At, 4);
	Data.At += 4;
	Data.Index(); // category
	// These two bytes are there only with this flag; without the step the write below would hit
	// them and not the struct reference.
	if (Flags & 0x20)
		Data.At += 2; // replication offset
	// The low bits of a compact index sit in its first byte, so flipping bit 0 turns 13 into 12,
	// or 12 into 13, and keeps the encoded length. A second call undoes the first.
	Engine[Data.At] ^= 1;
	return true;
}

FClassValuesAt ScoreBoardValuesAt(const std::string& Engine)
{
	const INT Export = FindExportIn(Engine, "ScoreBoard", nullptr);
	if (Export < 0)
		return {};
	FDataCursor Data{Engine, (size_t)ReadExportBytes(Engine)[(size_t)Export].Offset};
	Data.Index();
	const size_t FrameAt = Data.At;
	Data.Index();
	Data.At += 12;
	Data.Index();
	return {FrameAt, Data.At};
}

char UnknownPropertyName(const std::string& Engine)
{
	const std::vector<std::string> Names = ReadNameTexts(Engine);
	const auto X = std::find(Names.begin(), Names.end(), "X");
	// One compact index byte carries six value bits, hence the limit of 64. A result of 0 means
	// not usable, so "X" at position 0 counts as absent too.
	return X == Names.end() || X - Names.begin() >= 64 ? 0 : (char)(X - Names.begin());
}

bool DamageClassValues(std::string& Engine)
{
	const FClassValuesAt Class = ScoreBoardValuesAt(Engine);
	const char X = UnknownPropertyName(Engine);
	// Only an empty list, whose first byte is 0, is changed; on bytes already damaged the call
	// returns false.
	if (!Class.ValuesAt || Engine[Class.ValuesAt] != 0 || !X)
		return false;
	Engine[Class.ValuesAt] = X;
	return true;
}
