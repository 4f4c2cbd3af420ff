#pragma once

namespace pavouk {

class TypeRegistry;

/// Registers the advert components: Reklamy, VideoAdsPlay, Poutac, poutacID, AdvertsOption.
void registerAdsTypes(TypeRegistry& types);

}  // namespace pavouk
