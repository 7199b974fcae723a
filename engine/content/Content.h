#pragma once
// The downloadable-content service of one world, as the game reaches it:
// world.Service<Content>().service() (a CatalogContentService until a test sets another).

#include "engine/content/IContentService.h"

#include <memory>

namespace Engine
{

class CatalogContentService;
class World;

class Content
{
public:
    explicit Content(World& world);
    ~Content();

    IContentService& service() const { return *service_; }
    // The real service; null once a test has set another.
    CatalogContentService* catalogService() const { return catalog_; }
    // Null is refused with an error.
    void SetService(std::unique_ptr<IContentService> service);

private:
    std::unique_ptr<IContentService> service_;
    CatalogContentService* catalog_ = nullptr;
};

} // namespace Engine
