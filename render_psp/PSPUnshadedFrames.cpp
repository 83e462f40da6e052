#include "core/containers/Array.h"
#include "engine/render/NullRenderInterface.h"
#include "engine/render/RenderResource.h"
#include "render_psp/PSPRenderDevice.h"

#include <vector>

namespace
{
	// The null device's interface with a scratch buffer of its own (the
	// null device keeps it in the device object): a dynamic stream writes
	// its vertices there, as it does on the null device, so that the code
	// filling it runs as in a shaded frame.
	class FPSPUnshadedInterface : public FNullRenderInterface
	{
	public:
		INT SetDynamicStream(FVertexStream* Stream) override
		{
			if (!Stream)
				return 0;
			const INT Size = Stream->GetSize();
			if (Size <= 0)
				return 0;
			if (Scratch.size() < (size_t)Size)
				Scratch.resize((size_t)Size);
			Stream->GetStreamData(Scratch.data());
			return 0;
		}

	private:
		std::vector<BYTE> Scratch;
	};

	// Not part of a memory image: a setting of the run, and a buffer on
	// the host's heap.
	FPSPUnshadedInterface UnshadedInterface;
	UBOOL FramesShaded = 1;
}

void SetPSPFramesShaded(UBOOL On)
{
	FramesShaded = On ? 1 : 0;
}

UBOOL PSPFramesShaded()
{
	return FramesShaded;
}

FRenderInterface* PSPUnshadedInterface()
{
	return &UnshadedInterface;
}
