// How the work of the network-model classes grows with the model: the same job on a model of
// 10,000 objects against a model of 1,000. The classes read the store object by object, so the
// figures are about the store's indexes as much as about the classes.

#include <filesystem>
#include <string>

#include "bench/figure.h"
#include "vxobj/vxobj.h"

namespace {

using Id = int32_t;

constexpr int16_t zone_class = 13, community_class = 4, node_class = 6;
constexpr int16_t full_name = 1003, simple_name = 1035, zone = 1036, protocol = 1040;
constexpr int16_t communities = 1061;
constexpr Id root_zone = 6, tcp = 8;
constexpr int small_model = 1000, large_model = 10000;

// A model in memory: a zone below the root with one community and `nodes` nodes in it.
class Model {
 public:
  explicit Model(int nodes) {
    bench::expect(vxutil_init(&context_, nullptr, nullptr, 0) == 0, "a context");
    const auto path = std::filesystem::temp_directory_path() / "unsaved-bench-model.db";
    bench::expect(!std::filesystem::exists(path), "no model file in the way");
    bench::expect(vxstore_open(context_, path.c_str(), &store_, nullptr, 0) == 0, "a store");
    zone_ = named(zone_class, "sales", root_zone);
    community_ = named(community_class, "tcpnet", zone_);
    set_id(community_, protocol, tcp);
    _NMUVNTCR_NOTIFYCREATE(nullptr, store_, community_, community_class);  // makes its profile
    for (int i = 0; i < nodes; ++i) {
      const Id node = named(node_class, "n" + std::to_string(i), zone_);
      vxstore_value list{};
      list.type = VXSTORE_LIST;
      list.value.pointer = &community_;
      list.length = sizeof(Id);
      (void)_NMOSIVN(store_, 0, communities, node, &list);
      last_node_ = node;
    }
  }
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  ~Model() {
    vxstore_close(store_);
    vxutil_term(context_);
  }

  [[nodiscard]] int16_t validate_node() const {
    int16_t at_fault = -1;
    return _VXOBJCGMI(nullptr, node_class)
        ->v(nullptr, store_, last_node_, vxstore_none_id, -1, &at_fault, 0);
  }

  // Finds what goes with the zone and carries it out, then deletes the zone; how many went.
  [[nodiscard]] int delete_zone() const {
    nmuv_invlist deleted{}, invalid{}, updated{};
    vxstore_backlinks* links = _NMOGBL_GETBACKLINKS(store_, zone_, zone_class);
    (void)_NMUVINT_INVLISTINIT(nullptr, context_, store_, zone_, zone_class, VXOBJ_DELETED,
                               &deleted, &invalid, &updated, links);
    _NMOFBL_FREEBACKLINKS(store_, links);
    (void)_NMUVFA_INVLISTFINDALL(context_, nullptr, store_, &deleted, &invalid, &updated);
    const int count = deleted.total;
    _NMUVCARRY_CARRYOUT(nullptr, store_, 0, 0, 0, 0, &deleted, &invalid, &updated);
    for (auto* list : {&deleted, &invalid, &updated}) _NMUVF_FREEINVLIST(list);
    (void)_VXOBJCGMI(nullptr, zone_class)->k(nullptr, store_, zone_);
    return count;
  }

 private:
  Id named(int16_t class_id, const std::string& name, Id in_zone) const {
    const Id object = _NMONIN(store_, class_id);
    vxstore_value text{};
    text.type = VXSTORE_TEXT;
    text.value.pointer = const_cast<char*>(name.c_str());
    text.length = static_cast<uint16_t>(name.size());
    (void)_NMOSIVN(store_, 0, simple_name, object, &text);
    set_id(object, zone, in_zone);
    (void)_VXOBJCFULL_NAME(store_, class_id, object);
    return object;
  }

  void set_id(Id object, int16_t attribute, Id id) const {
    vxstore_value value{};
    value.type = VXSTORE_OBJECT;
    value.value.number = id;
    (void)_NMOSIVN(store_, 0, attribute, object, &value);
  }

  vxutil_global_context* context_ = nullptr;
  vxstore_handle store_ = nullptr;
  Id zone_ = 0, community_ = 0, last_node_ = 0;
};

void validate_in(benchmark::State& state, int nodes) {
  const Model model(nodes);
  bench::expect(model.validate_node() == 0, "the node is valid");
  for (auto _ : state) benchmark::DoNotOptimize(model.validate_node());
}
void validate_large(benchmark::State& state) { validate_in(state, large_model); }
void validate_small(benchmark::State& state) { validate_in(state, small_model); }

void cascade_in(benchmark::State& state, int nodes) {
  {
    const Model model(nodes);
    // The nodes, the community and its profile go with the zone.
    bench::expect(model.delete_zone() == nodes + 2, "everything in the zone goes");
  }
  for (auto _ : state) {
    state.PauseTiming();
    {
      const Model model(nodes);
      state.ResumeTiming();
      benchmark::DoNotOptimize(model.delete_zone());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
void cascade_large(benchmark::State& state) { cascade_in(state, large_model); }
void cascade_small(benchmark::State& state) { cascade_in(state, small_model); }

}  // namespace

const bench::Figure model_validate("model_validate", validate_large, validate_small);
const bench::Figure model_cascade("model_cascade", cascade_large, cascade_small);
