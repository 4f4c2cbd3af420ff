/*
 * Hands the advert components to the given type registry in a single call, and keeps no state of
 * its own.
 */
#include "ads/register_ads.h"

#include "ads/adverts_option.h"
#include "ads/poutac.h"
#include "ads/reklamy.h"
#include "ads/video_ads_play.h"
#include "core/type_info.h"

namespace pavouk {

void registerAdsTypes(TypeRegistry& types) {
    types.add<Reklamy>();
    types.add<VideoAdsPlay>();
    types.add<Poutac>();
    types.add<poutacID>();
    types.add<AdvertsOption>();
}

}  // namespace pavouk
