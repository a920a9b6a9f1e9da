// The picture widgets in one include: pictures from assets and URLs, the
// picture of a picture reference, the gallery, the picture grid, the carousel
// editor and the crop page.
//
// After a picture has been uploaded under a name that was shown before, drop
// its cached copy so that the new one shows: ImageCache::evict(logo.url()).
#pragma once

#include "common/widgets/avatar_edit_widget.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/crop_editor.h"
#include "common/widgets/full_page.h"
#include "common/widgets/gallery_widget.h"
#include "common/widgets/image_cache.h"
#include "common/widgets/image_widget.h"
#include "common/widgets/logos_edit_widget.h"
#include "common/widgets/logos_widget.h"
#include "common/widgets/picture_box.h"
