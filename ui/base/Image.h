#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

class OrvelVisitor;

// An image resource of a document: a rectangle of the host's texture. The
// host derives its texture-backed image from it and loads the texture; the
// runtime keeps the texel rectangle (left, right, top, bottom) and the
// texture's size, all 0 until the host fills them.
class OrvelImage : public OrvelHeapObject
{
public:
	virtual ~OrvelImage() = default;
	virtual void Accept(OrvelVisitor& Visitor);
	virtual void Touch() {}
	// Loads the texture of the image's name (the reader calls it).
	virtual void Load(const char* Name) = 0;
	// The document's default image changes (every image of the document
	// is told before it is stored).
	virtual void DefaultImageChanged(OrvelImage* NewDefault, OrvelImage* PreviousDefault) = 0;
	// The host's texture object, or null.
	virtual void* GetTexture() { return nullptr; }
	virtual void Reserved() {}

	SWORD TexelLeft = 0;
	SWORD TexelRight = 0;
	SWORD TexelTop = 0;
	SWORD TexelBottom = 0;
	SWORD TextureWidth = 0;
	SWORD TextureHeight = 0;
};
