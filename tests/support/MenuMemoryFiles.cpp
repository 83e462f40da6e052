/*
 * Serves the runtime's files from a map instead of a disk. The runtime asks the factory for a path
 * and a file, and the file's Open looks the path text up in the map.
 */
#include "tests/support/MenuMemoryFiles.h"
#include "ui/document/HostFile.h"
#include "ui/document/Path.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuRuntime.h"

#include <algorithm>
#include <cstring>

namespace
{
	class FUiMemoryFile : public OrvelHostFile
	{
	public:
		explicit FUiMemoryFile(FUiMemoryFiles& InFiles) : Files(InFiles) {}
		INT Open(const OrvelPath& Path) override
		{
			const auto Found = Files.Files.find(OrvelPathText(&Path).c_str());
			Bytes = Found != Files.Files.end() ? &Found->second : Files.HasFallback ? &Files.Fallback
																					: nullptr;
			At = 0;
			return Bytes != nullptr;
		}
		void Close() override { Bytes = nullptr; }
		bool Read(void* Buffer, INT Count) override
		{
			// Gives what is left and fills the rest with zeros: at place 8 of a 10-byte file, a
			// read of 4 gets 2 bytes, 2 zeros and the answer false.
			const INT Given = Bytes ? std::max(0, std::min<INT>(Count, (INT)Bytes->size() - At)) : 0;
			if (Given)
				std::memcpy(Buffer, Bytes->data() + At, (size_t)Given);
			std::memset((BYTE*)Buffer + Given, 0, (size_t)(Count - Given));
			At += Given;
			return Given == Count;
		}
		INT GetSize() override { return Bytes ? (INT)Bytes->size() : 0; }

	private:
		FUiMemoryFiles& Files;
		// Points into the factory's data without a copy, so an entry must not be removed while its
		// file is open.
		const std::vector<BYTE>* Bytes = nullptr;
		INT At = 0;
	};
}

OrvelHostFile* FUiMemoryFiles::CreateFile(INT) { return new FUiMemoryFile(*this); }

OrvelPath* FUiMemoryFiles::CreatePath(INT) { return new FMenuPath(); }

FUiMemoryRuntime::FUiMemoryRuntime()
{
	FMenuProviderSet Set;
	Files = new FUiMemoryFiles();
	Set.System = Files;
	Runtime = CreateMenuRuntime(Set);
	SetRuntime(Runtime);
}

FUiMemoryRuntime::~FUiMemoryRuntime() { DestroyRuntime(); }
