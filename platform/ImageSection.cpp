/*
 * Answers two questions about the running executable: where its qor_image section lies in memory
 * and which build it is. The section's bounds come from linker symbols. The identity is found once
 * and kept for the process: the GNU build-id note among the loaded program headers is tried first,
 * and the file on disk is hashed only when no note was found.
 */
#include "platform/ImageSection.h"
#include "platform/HostProcess.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>
#include <cstring>
#include <mutex>

// Weak, so that an executable without the section still links; the bounds are then null and the
// size is answered as 0.
extern "C" uint8_t __start_qor_image[] __attribute__((weak));
extern "C" uint8_t __stop_qor_image[] __attribute__((weak));

namespace
{
	// Keeps the section in every executable, so that its bounds exist.
	ENGINE_IMAGE_DATA __attribute__((used)) uint32_t ImageSectionMarker = 0x51494D47u;

	struct FIdentity
	{
		uint8_t Bytes[32];
		size_t Size = 0;
	};

	struct FNoteSearch
	{
		FIdentity* Out;
		bool Done;
	};

	int FindBuildIdNote(dl_phdr_info* Info, size_t, void* Data)
	{
		FNoteSearch* Search = (FNoteSearch*)Data;
		// The first object is the executable itself.
		Search->Done = true;
		for (int i = 0; i < Info->dlpi_phnum; i++)
		{
			const ElfW(Phdr)& Ph = Info->dlpi_phdr[i];
			if (Ph.p_type != PT_NOTE)
				continue;
			const uint8_t* P = (const uint8_t*)(Info->dlpi_addr + Ph.p_vaddr);
			size_t Left = Ph.p_memsz;
			while (Left >= sizeof(ElfW(Nhdr)))
			{
				const ElfW(Nhdr)* Note = (const ElfW(Nhdr)*)P;
				// Name and descriptor are each padded to 4 bytes: a 4-byte name and a 20-byte id
				// make 12 + 4 + 20 = 36 bytes to the next note.
				size_t NameSize = (Note->n_namesz + 3u) & ~3u;
				size_t DescSize = (Note->n_descsz + 3u) & ~3u;
				size_t Total = sizeof(ElfW(Nhdr)) + NameSize + DescSize;
				if (Total > Left)
					break;
				const char* Name = (const char*)(P + sizeof(ElfW(Nhdr)));
				if (Note->n_type == NT_GNU_BUILD_ID && Note->n_namesz == 4 && memcmp(Name, "GNU", 4) == 0 &&
					Note->n_descsz > 0)
				{
					size_t N = Note->n_descsz < sizeof(Search->Out->Bytes) ? Note->n_descsz : sizeof(Search->Out->Bytes);
					memcpy(Search->Out->Bytes, P + sizeof(ElfW(Nhdr)) + NameSize, N);
					Search->Out->Size = N;
					return 1;
				}
				P += Total;
				Left -= Total;
			}
		}
		// A non-zero answer ends dl_iterate_phdr, so the notes of loaded libraries are not looked
		// at.
		return 1;
	}

	// FNV-1a over the executable file in two lanes, for executables
	// linked without a build id.
	void DigestExecutable(FIdentity& Out)
	{
		char Path[4096];
		if (PlatformExecutablePath(Path, sizeof(Path)) <= 0)
			return;
		int Fd = open(Path, O_RDONLY | O_CLOEXEC);
		if (Fd < 0)
			return;
		uint64_t A = 0xCBF29CE484222325ull, B = 0x84222325CBF29CE4ull;
		uint8_t Buffer[65536];
		ssize_t Got;
		while ((Got = read(Fd, Buffer, sizeof(Buffer))) > 0)
			for (ssize_t i = 0; i < Got; i++)
			{
				A = (A ^ Buffer[i]) * 0x100000001B3ull;
				B = (B ^ (uint8_t)(Buffer[i] + 0x5A)) * 0x100000001B3ull;
			}
		close(Fd);
		// A read error leaves Size at 0, so the digest of half a file does not pass for an
		// identity.
		if (Got < 0)
			return;
		memcpy(Out.Bytes, &A, 8);
		memcpy(Out.Bytes + 8, &B, 8);
		Out.Size = 16;
	}

	const FIdentity& Identity()
	{
		static FIdentity Id;
		static std::once_flag Once;
		std::call_once(Once, [] {
			FNoteSearch Search = {&Id, false};
			dl_iterate_phdr(&FindBuildIdNote, &Search);
			if (Id.Size == 0)
				DigestExecutable(Id);
		});
		return Id;
	}
}

uint8_t* PlatformImageSectionStart()
{
	(void)ImageSectionMarker;
	return __start_qor_image;
}

size_t PlatformImageSectionSize()
{
	(void)ImageSectionMarker;
	uintptr_t Start = (uintptr_t)__start_qor_image, Stop = (uintptr_t)__stop_qor_image;
	if (!Start || !Stop || Stop < Start)
		return 0;
	return (size_t)(Stop - Start);
}

size_t PlatformBuildIdentity(uint8_t* Out, size_t OutSize)
{
	const FIdentity& Id = Identity();
	// A smaller Out gets the leading bytes of the identity.
	size_t N = Id.Size < OutSize ? Id.Size : OutSize;
	if (Out && N)
		memcpy(Out, Id.Bytes, N);
	return Out ? N : 0;
}
