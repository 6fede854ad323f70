#include "platform/vxstore/schema.h"

#include <algorithm>

#include "vxstore/vxstore.h"

namespace vxstore {
namespace {

constexpr std::uint16_t any = 0;
constexpr std::uint16_t enumeration = VXSTORE_ENUMERATION;
constexpr std::uint16_t object = VXSTORE_OBJECT;
constexpr std::uint16_t text = VXSTORE_TEXT;
constexpr std::uint16_t integer = VXSTORE_INTEGER;
constexpr std::uint16_t boolean = VXSTORE_BOOLEAN;
constexpr std::uint16_t list = VXSTORE_LIST;

// Superclasses go from the most general to the class itself, which is how _NMOCSPR lists them.
constexpr ClassInfo class_table[] = {
    {2, "Protocol", "Protocol", -1},
    {4, "Community", "Community", -1},
    {5, "Platform", "Platform", -1},
    {6, "Node", "Node", -1},
    {7, "Address", "Protocol Address", -1},
    {8, "DECnet_Address", "DECnet Address", 7},
    {9, "SPX_Address", "SPX Address", 7},
    {10, "TCP_Address", "TCP/IP Address", 7},
    {11, "OSI_Address", "OSI Address", 7},
    {12, "General_Address", "General Address", 7},
    {13, "Zone", "Zone", -1},
    {15, "Numbered_Service", "Numbered Service", -1},
    {16, "Interchange", "Interchange", 15},
    {17, "Database", "Database", 73},
    {18, "Zelkor_Database", "Zelkor Database", 17},
    {19, "Unix_Database", "Unix Database", 17},
    {20, "VMS_Database", "VMS Database", 17},
    {21, "Generic_Database", "Generic Database", 17},
    {22, "Listener", "Listener", 15},
    {23, "NameServer", "Names Server", 15},
    {24, "Profile", "Profile", -1},
    {28, "Invalid_Set", "Invalid Set", -1},
    {30, "Owner", "Owner", -1},
    {31, "Schedule", "Schedule", -1},
    {32, "Level", "Level", -1},
    {33, "Log_Level", "Log Level", -1},
    {34, "Group_Kind", "Group Kind", -1},
    {35, "Region", "Region", -1},
    {36, "ForeignRegion", "Foreign Region", -1},
    {37, "Alias", "Alias", -1},
    {38, "Link", "Link", -1},
    {40, "V1_Connect_Entry", "Version-1 Connect Entry", -1},
    {41, "ASYNC_Address", "ASYNC Address", 7},
    {42, "LU62_Address", "LU6.2 Address", 7},
    {43, "NMP_Address", "Named-Pipes Address", 7},
    {44, "NetBIOS_Address", "NetBIOS Address", 7},
    {50, "Settings", "Settings", -1},
    {51, "Community_Entry", "Community Entry", -1},
    {52, "Security_Object", "Security Object", -1},
    {53, "Security_Item", "Security Item", -1},
    {54, "Security_Key", "Security Key", -1},
    {55, "Gateway", "Gateway", -1},
    {56, "MVS_Database", "MVS Database", 17},
    {57, "AppleTalk_Address", "AppleTalk Address", 7},
    {58, "VINES_Address", "VINES Address", 7},
    {59, "DCE_Address", "DCE Address", 7},
    {63, "Naming_Method", "Naming Method", -1},
    {64, "Authentication_Service", "Authentication Service", -1},
    {65, "Authentication_Adapter", "Authentication Adapter", 64},
    {66, "Kerberos_Adapter", "Ticket Authentication", 65},
    {67, "Card_Adapter", "Card Authentication", 65},
    {68, "Token_Adapter", "Token Authentication", 65},
    {69, "Identity_Adapter", "Identity Authentication", 65},
    {70, "System_Adapter", "System Authentication", 65},
    {71, "Local_Adapter", "Local Authentication", 65},
    {72, "Native_Adapter", "Native Authentication", 65},
    {73, "Served_Service", "Served Service", 15},
    {74, "Query_Service", "Query Service", 73},
    {75, "Agent", "Agent", -1},
    {76, "Character_Set", "Character Set", -1},
    {77, "TraceAgent", "Trace Agent", 73},
    {78, "NT_Database", "NT Database", 17},
};

// Every attribute that a class of the model reads or writes, by id. The id of an attribute means
// the same in every class that has it.
constexpr AttributeInfo attribute_table[] = {
    // Shared by the named objects and the services
    {1003, text, 0},     // full name
    {1020, text, 0},     // a protocol's code in profile names
    {1033, object, 30},  // owner
    {1035, text, 0},     // simple name
    {1036, object, 13},  // zone; of a zone, its parent
    {1131, object, 6},   // node that a service runs on
    {1136, list, 7},     // protocol addresses of a service
    {1137, boolean, 0},  //
    {1138, boolean, 0},  // the unique number must not be shared
    {1139, integer, 0},  // unique number among the numbered services
    // Community
    {1040, object, 2},   // protocol
    {1041, integer, 0},  // 1 to 99
    {1047, list, 0},     //
    // Node
    {1061, list, 4},     // communities
    {1062, object, 5},   // platform
    {1063, object, 24},  // profile
    {1065, list, 0},     // services on the node (kept by the store)
    // Zone
    {1110, boolean, 0},  // exclusion flag: the zone belongs to a foreign region
    {1112, list, 0},     // objects placed in the zone (kept by the store)
    {1114, list, 35},    // regions
    {1116, list, 36},    // foreign regions
    // Protocol addresses
    {1075, object, 4},  // community
    {1076, object, 6},  // node
    {1077, object, 2},  // protocol
    {1085, text, 0},
    {1086, text, 0},
    {1090, text, 0},
    {1100, text, 0},
    {1101, integer, 0},  // port
    {1105, text, 0},
    {1106, text, 0},
    {1107, text, 0},
    {1108, text, 0},
    {2200, text, 0},
    {2201, any, 0},
    {2202, any, 0},
    {2203, any, 0},
    {2210, text, 0},
    {2211, any, 0},
    {2212, any, 0},
    {2220, text, 0},
    {2221, text, 0},
    {2225, text, 0},
    {2390, text, 0},
    {2391, text, 0},
    {2400, text, 0},
    {2401, text, 0},
    {2402, text, 0},
    {2403, text, 0},
    {2410, text, 0},
    {2411, any, 0},
    // Listener
    {1301, text, 0},     // transformed password
    {1302, boolean, 0},  // derive 1301 from 1303
    {1303, text, 0},     // password in clear
    {1304, integer, 0},
    {1305, integer, 0},
    {1308, object, 32},
    {1312, list, 73},  // services served
    {1314, list, 55},  // gateways served
    {1315, boolean, 0},
    {1316, boolean, 0},
    // Names server
    {1402, object, 32},
    {1405, boolean, 0},
    {1432, boolean, 0},
    {1410, integer, 0},
    {1412, integer, 0},
    {1413, integer, 0},
    {1411, text, 0},  // password in clear
    {1414, text, 0},  // transformed password
    {1418, list, 0},
    {1420, list, 0},
    {1422, list, 0},
    {1423, integer, 0},
    {1424, integer, 0},
    {1425, integer, 0},
    {1426, integer, 0},
    {1427, integer, 0},
    {1428, integer, 0},
    {1429, integer, 0},
    {1430, integer, 0},
    {1431, integer, 0},
    // Interchange
    {1126, object, 31},
    {1133, any, 0},
    {1144, boolean, 0},
    {1145, integer, 0},
    {1146, integer, 0},
    {1147, object, 34},
    {1148, integer, 0},
    {1149, integer, 0},
    {1150, integer, 0},
    {1151, boolean, 0},
    {1153, text, 0},
    {1154, text, 0},
    {1155, boolean, 0},
    {1156, object, 32},
    {1157, any, 0},
    {1158, any, 0},
    {1162, any, 0},
    {1164, integer, 0},
    {1165, object, 33},
    {1166, object, 32},
    {1167, any, 0},
    {1168, integer, 0},
    {1169, text, 0},
    // Databases
    {1181, list, 22},  // listeners that serve it
    {1182, text, 0},
    {1183, object, 5},  // platform
    {1185, list, 37},   // aliases that name it
    {1187, list, 38},   // links it owns
    {1190, any, 0},
    {1191, any, 0},
    {1192, integer, 0},
    {1198, text, 0},
    {1200, text, 0},
    {1201, text, 0},
    {1210, text, 0},
    {1211, any, 0},
    {1212, any, 0},
    {2380, text, 0},
    {2610, any, 0},
    {2820, text, 0},
    // Profile
    {1511, list, 16},
    {1513, list, 23},
    {1514, object, 32},
    {1518, list, 4},
    {1520, list, 16},
    {1522, list, 23},
    {1525, integer, 0},
    {1526, object, 52},
    {1527, object, 52},
    {1529, list, 53},
    {1531, list, 54},
    {1532, object, 52},
    {1533, object, 52},
    {1535, list, 53},
    {1537, list, 54},
    {1538, text, 0},
    {1541, boolean, 0},
    {1543, list, 63},
    {1547, list, 64},
    {1548, boolean, 0},
    {1549, object, 76},
    {1550, object, 32},
    // Invalid sets and settings
    {2040, enumeration, 0},
    {2042, list, 0},
    {2255, integer, 0},
    // Region and foreign region
    {2121, list, 13},
    {2123, list, 36},
    {2125, list, 23},
    {2126, object, 23},
    {2128, integer, 0},
    {2129, integer, 0},
    {2136, integer, 0},
    {2137, integer, 0},
    {2138, integer, 0},
    {2139, integer, 0},
    {2131, list, 13},
    {2133, list, 23},
    // Alias and link
    {2160, any, 0},
    {2161, object, 13},
    {2162, boolean, 0},
    {2163, integer, 0},
    {2165, list, 73},
    {2170, any, 0},
    {2171, any, 0},
    // Community entry
    {2275, object, 4},
    {2276, integer, 0},
    {2277, integer, 0},
    {2280, object, 17},
    {2281, object, 55},
    // Gateway
    {2360, object, 22},
    {2361, text, 0},
    {2363, any, 0},
    {2364, any, 0},
    {2366, object, 17},
    {2368, list, 38},
    {2371, integer, 0},
    // Authentication adapters
    {2460, any, 0},
    {2461, object, 64},
    {2470, text, 0},
    {2472, integer, 0},
    {2480, text, 0},
    {2490, text, 0},
    {2500, text, 0},
    // Agent and trace agent
    {2700, object, 32},
    {2701, object, 76},
    {2704, boolean, 0},
    {2800, text, 0},
    {2801, text, 0},
    {2802, any, 0},
};

constexpr Relation relation_table[] = {
    {1036, false, 1112, true, true},   // an object's zone / the zone's objects
    {1131, false, 1065, true, true},   // a service's node / the node's services
    {1181, true, 1312, true, false},   // a database's listeners / a listener's services
    {2360, false, 1314, true, false},  // a gateway's listener / a listener's gateways
    {2165, true, 1185, true, false},   // an alias's targets / the aliases of a target
    {2121, true, 1114, true, false},   // a region's zones / a zone's regions
    {2131, true, 1116, true, false},   // a foreign region's zones / a zone's foreign regions
};

constexpr DependencyInfo dependency_table[] = {
    {4, {13}, 1},              // community: its zone
    {6, {13, 24, 4}, 3},       // node: zone, profile, communities
    {7, {4}, 1},               // address: its community
    {13, {13}, 1},             // zone: its parent
    {16, {6, 13, 7}, 3},       // interchange: node, zone, addresses
    {17, {6, 13, 22}, 3},      // database: node, zone, listeners
    {22, {6, 13, 7, 17}, 4},   // listener: node, zone, addresses, databases
    {23, {6, 13, 7}, 3},       // names server: node, zone, addresses
    {24, {13, 16, 23, 4}, 4},  // profile: zone, interchanges, names servers, communities
    {35, {13, 23}, 2},         // region: zones, names servers
    {36, {13, 23}, 2},         // foreign region: zones, names servers
    {37, {13, 17, 38}, 3},     // alias: zone, target databases, links
    {38, {17}, 1},             // link: its database
    {40, {13}, 1},             // version-1 connect entry: its zone
    {51, {17}, 1},             // community entry: its database
    {55, {6, 13, 17, 22}, 4},  // gateway: node, zone, database, listener
    {74, {6, 22}, 2},          // query service: node, listeners
    {75, {6}, 1},              // agent: node
    {77, {6}, 1},              // trace agent: node
};

constexpr PredefinedObject predefined_table[] = {
    // The region of the root zone, as its class derives it, with the class's default times (a day
    // and ten minutes, in seconds as well), so that it is valid as it stands.
    {5,
     35,
     "LOCAL_REGION",
     "LOCAL_REGION",
     {{1036, object, 6, {}},
      {2129, integer, 1, {}},
      {2136, integer, 0, {}},
      {2137, integer, 0, {}},
      {2128, integer, 86400, {}},
      {2139, integer, 10, {}},
      {2138, integer, 600, {}}}},
    {6, 13, "world", "world", {{1110, boolean, 0, {}}}},
    {7, 13, "local", "local", {{1036, object, 6, {}}, {1110, boolean, 0, {}}}},
    {8, 2, "TCP", "TCP", {{1020, text, 0, "TCP"}}},
    {9, 2, "SPX", "SPX", {{1020, text, 0, "SPX"}}},
    {10, 2, "DECNET", "DECNET", {{1020, text, 0, "DNA"}}},
    {11, 2, "OSI", "OSI", {{1020, text, 0, "OSI"}}},
    {12, 2, "NMP", "NMP", {{1020, text, 0, "NMP"}}},
    {13, 2, "NETBIOS", "NETBIOS", {{1020, text, 0, "NTB"}}},
    {14, 2, "APPLETALK", "APPLETALK", {{1020, text, 0, "ATK"}}},
    {15, 2, "VINES", "VINES", {{1020, text, 0, "VIN"}}},
    {16, 2, "DCE", "DCE", {{1020, text, 0, "DCE"}}},
    {17, 2, "LU62", "LU62", {{1020, text, 0, "LU6"}}},
    {18, 2, "ASYNC", "ASYNC", {{1020, text, 0, "ASY"}}},
    {20, 5, "Zelkor", "Zelkor", {}},
    {21, 5, "Unix", "Unix", {}},
    {22, 5, "VMS", "VMS", {}},
    {23, 5, "MVS", "MVS", {}},
    {24, 5, "NT", "NT", {}},
    {40, 32, "OFF", "OFF", {}},
    {41, 32, "USER", "USER", {}},
    {42, 32, "ADMIN", "ADMIN", {}},
    {45, 33, "OFF", "OFF", {}},
    {46, 33, "ON", "ON", {}},
    {47, 33, "ERRORS", "ERRORS", {}},
    {48, 33, "ALL", "ALL", {}},
    {50, 34, "Group", "Group", {}},
    {60, 63, "KTPNAMES", "KTPNAMES", {}},
    {61, 63, "ZNAMES", "ZNAMES", {}},
    {70, 76, "106", "106", {}},
    {198, 50, "Settings", "Settings", {{2255, integer, 0, {}}}},
    {200, 52, "Default_Security", "Default_Security", {}},
    {231, 64, "No_Authentication", "No_Authentication", {}},
    {238, 64, "Default_Authentication", "Default_Authentication", {}},
};

}  // namespace

std::span<const ClassInfo> classes() { return class_table; }
std::span<const AttributeInfo> attributes() { return attribute_table; }
std::span<const Relation> relations() { return relation_table; }
std::span<const DependencyInfo> dependencies() { return dependency_table; }
std::span<const PredefinedObject> predefined_objects() { return predefined_table; }

const ClassInfo* find_class(std::int16_t id) {
  const auto* found = std::find_if(std::begin(class_table), std::end(class_table),
                                   [id](const ClassInfo& info) { return info.id == id; });
  return found == std::end(class_table) ? nullptr : found;
}

Unset unset_reading(std::uint16_t type) {
  switch (type) {
    case VXSTORE_OBJECT: return Unset::none_id;
    case VXSTORE_LIST: return Unset::empty_list;
    default: return Unset::not_set;
  }
}

}  // namespace vxstore
