#pragma once

#include <cstdint>

// The names of the numbers that the classes share with the store and with their host: classes,
// attributes, predefined objects and the messages of facility 21.
namespace vxobj {

using Class = std::int16_t;
using Attribute = std::int16_t;
using Message = std::int16_t;

namespace cls {
inline constexpr Class protocol = 2, community = 4, platform = 5, node = 6, address = 7;
inline constexpr Class decnet_address = 8, spx_address = 9, tcp_address = 10, osi_address = 11;
inline constexpr Class general_address = 12, zone = 13, numbered_service = 15, interchange = 16;
inline constexpr Class database = 17, zelkor_database = 18, unix_database = 19, vms_database = 20;
inline constexpr Class generic_database = 21, listener = 22, names_server = 23, profile = 24;
inline constexpr Class invalid_set = 28, owner = 30, schedule = 31, level = 32, log_level = 33;
inline constexpr Class group_kind = 34, region = 35, foreign_region = 36, alias = 37, link = 38;
inline constexpr Class v1_connect_entry = 40, async_address = 41, lu62_address = 42;
inline constexpr Class pipe_address = 43, netbios_address = 44, settings = 50;
inline constexpr Class community_entry = 51, security_object = 52, security_item = 53;
inline constexpr Class security_key = 54, gateway = 55, mvs_database = 56;
inline constexpr Class appletalk_address = 57, vines_address = 58, dce_address = 59;
inline constexpr Class naming_method = 63, authentication = 64, adapter = 65;
inline constexpr Class served_service = 73, query_service = 74, agent = 75, character_set = 76;
inline constexpr Class trace_agent = 77, nt_database = 78;
inline constexpr Class defaults = -1;
}  // namespace cls

// Objects that every model has.
namespace predefined {
inline constexpr std::int32_t local_region = 5, root_zone = 6, default_zone = 7;
inline constexpr std::int32_t tcp_protocol = 8, settings = 198, default_security = 200;
inline constexpr std::int32_t no_authentication = 231, default_authentication = 238;
}  // namespace predefined

namespace attr {
inline constexpr Attribute all = -1;  // every attribute that a class checks, in its order
inline constexpr Attribute full_name = 1003, protocol_code = 1020, owner = 1033;
inline constexpr Attribute simple_name = 1035, zone = 1036;
// Community
inline constexpr Attribute protocol = 1040, community_number = 1041, community_extra = 1047;
// Node
inline constexpr Attribute communities = 1061, platform = 1062, profile = 1063, services = 1065;
// Zone
inline constexpr Attribute excluded = 1110, zone_objects = 1112, regions = 1114;
inline constexpr Attribute foreign_regions = 1116;
// Protocol addresses
inline constexpr Attribute address_community = 1075, address_node = 1076;
inline constexpr Attribute address_protocol = 1077;
inline constexpr Attribute decnet_node = 1085, decnet_object = 1086, spx_service = 1090;
inline constexpr Attribute tcp_host = 1100, tcp_port = 1101;
inline constexpr Attribute osi_first = 1105, osi_first_unique = 1106, osi_second = 1107;
inline constexpr Attribute osi_second_unique = 1108;
// Services
inline constexpr Attribute node = 1131, addresses = 1136, flag_1137 = 1137;
inline constexpr Attribute number_is_unique = 1138, unique_number = 1139;
// Listener
inline constexpr Attribute listener_password = 1301, derive_password = 1302;
inline constexpr Attribute listener_clear_password = 1303, listener_1304 = 1304;
inline constexpr Attribute listener_1305 = 1305, listener_level = 1308;
inline constexpr Attribute served = 1312, served_gateways = 1314;
inline constexpr Attribute listener_1315 = 1315, listener_1316 = 1316;
// Names server
inline constexpr Attribute server_level = 1402, server_1405 = 1405, server_1432 = 1432;
inline constexpr Attribute first_interval = 1410, server_clear_password = 1411;
inline constexpr Attribute second_interval = 1412, third_interval = 1413;
inline constexpr Attribute server_password = 1414, server_1418 = 1418, server_1420 = 1420;
inline constexpr Attribute server_1422 = 1422;
inline constexpr Attribute first_days = 1423, first_hours = 1424, first_minutes = 1425;
inline constexpr Attribute second_days = 1426, second_hours = 1427, second_minutes = 1428;
inline constexpr Attribute third_days = 1429, third_hours = 1430, third_minutes = 1431;
// Databases
inline constexpr Attribute listeners = 1181, database_sid = 1182, database_platform = 1183;
inline constexpr Attribute aliases = 1185, links = 1187, database_1190 = 1190;
inline constexpr Attribute database_1191 = 1191, database_1192 = 1192;
// Profile
inline constexpr Attribute interchanges = 1511, names_servers = 1513, profile_level = 1514;
inline constexpr Attribute profile_communities = 1518, interchange_candidates = 1520;
inline constexpr Attribute server_candidates = 1522, profile_1525 = 1525;
inline constexpr Attribute security_1526 = 1526, security_1527 = 1527, security_1529 = 1529;
inline constexpr Attribute security_1531 = 1531, security_1532 = 1532, security_1533 = 1533;
inline constexpr Attribute security_1535 = 1535, security_1537 = 1537, profile_time = 1538;
inline constexpr Attribute profile_1541 = 1541, naming_methods = 1543;
inline constexpr Attribute authentication = 1547, profile_1548 = 1548;
inline constexpr Attribute character_set = 1549, profile_level_2 = 1550;
// Invalid sets and settings
inline constexpr Attribute set_class = 2040, set_members = 2042, allow_hyphen = 2255;
// Region
inline constexpr Attribute region_zones = 2121, region_foreign = 2123, region_servers = 2125;
inline constexpr Attribute region_server = 2126, region_interval = 2128, region_days = 2129;
inline constexpr Attribute region_hours = 2136, region_minutes = 2137;
inline constexpr Attribute region_poll = 2138, region_poll_minutes = 2139;
inline constexpr Attribute foreign_zones = 2131, foreign_servers = 2133;
}  // namespace attr

namespace msg {
inline constexpr Message invalid = 1;  // the object is invalid; the host knows why
inline constexpr Message no_memory_for_list = 14;
inline constexpr Message addresses_present = 27;
inline constexpr Message none_entry = 201;
inline constexpr Message no_node = 400, number_in_use = 403, not_a_number = 408;
inline constexpr Message no_name = 409, negative = 415, blank_in_name = 416;
inline constexpr Message out_of_range = 417, bad_time = 418, bad_character = 419;
inline constexpr Message no_zone = 420, two_in_community = 424, duplicate_name = 445;
inline constexpr Message name_too_long = 446;  // a full name would not fit its 201 characters
inline constexpr Message no_list_room = 1001;
inline constexpr Message no_full_name = 1003;
inline constexpr Message too_many_sweeps = 10017, no_set = 10018;
inline constexpr Message no_community = 726;
}  // namespace msg

}  // namespace vxobj
