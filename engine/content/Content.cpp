/*
 * Keeps an owning pointer and a typed view of the same service, replaced together.
 */
#include "engine/content/Content.h"

#include "engine/content/CatalogContentService.h"
#include "engine/core/Log.h"

namespace Engine
{

Content::Content(World& world)
{
    auto real = std::make_unique<CatalogContentService>(world);
    catalog_ = real.get();
    service_ = std::move(real);
}

Content::~Content() = default;

void Content::SetService(std::unique_ptr<IContentService> service)
{
    if (!service)
    {
        Log::Error("Content: a null service was refused; the old one is kept");
        return;
    }
    // Taken before the move empties `service`; another kind of service gives null here.
    catalog_ = dynamic_cast<CatalogContentService*>(service.get());
    service_ = std::move(service);
}

} // namespace Engine
