// The items of a KOVA cross-section group, one line each: the setter, the
// getter (and, for texts, the length getter), the value type, the location
// group below the cross-section group, the base name of its indexed
// sub-groups (indexed items only) and the dataset name.  kova.h declares and
// kova_xsec.cpp defines the routines from this table.
//
//   XS_NUM(set, get, type, location, dataset)
//   XS_NUM_IDX(set, get, type, location, base, dataset)
//   XS_TEXT(set, get, get_len, location, dataset)
//   XS_TEXT_IDX(set, get, get_len, location, base, dataset)
// No include guard: included once per expansion.

XS_NUM(KV_SET_CS_ID, KV_GET_CS_ID, int, "XSECS", "CS ID")
XS_TEXT(KV_SET_CS_NAME, KV_GET_CS_NAME, KV_GET_CS_NAME_LEN, "XSECS", "CS Name")
XS_TEXT(KV_SET_REACH_NAME, KV_GET_REACH_NAME, KV_GET_REACH_NAME_LEN, "XSECS", "Reach Name")
XS_TEXT(KV_SET_TOPO_ID, KV_GET_TOPO_ID, KV_GET_TOPO_ID_LEN, "XSECS", "Topo ID")
XS_NUM(KV_SET_STATION, KV_GET_STATION, double, "XSECS", "Station")
XS_NUM(KV_SET_TYPE, KV_GET_TYPE, int, "XSECS", "Type")
XS_NUM(KV_SET_PTYPE, KV_GET_PTYPE, int, "XSECS", "pType")
XS_NUM(KV_SET_P_CS_DB_LINK, KV_GET_P_CS_DB_LINK, int, "XSECS", "CSDBlink")
XS_TEXT(KV_SET_NOTE, KV_GET_NOTE, KV_GET_NOTE_LEN, "XSECS", "Note")

XS_NUM_IDX(KV_SET_XSECT_GEOM_X, KV_GET_XSECT_GEOM_X, double, "CrossSectionGeometry", "CrossSectionGeometry", "Geometry X")
XS_NUM_IDX(KV_SET_XSECT_GEOM_Y, KV_GET_XSECT_GEOM_Y, double, "CrossSectionGeometry", "CrossSectionGeometry", "Geometry Y")
XS_NUM_IDX(KV_SET_XSECT_GEOM_D, KV_GET_XSECT_GEOM_D, double, "CrossSectionGeometry", "CrossSectionGeometry", "Geometry D")
XS_NUM_IDX(KV_SET_XSECT_GEOM_Z, KV_GET_XSECT_GEOM_Z, double, "CrossSectionGeometry", "CrossSectionGeometry", "Geometry Z")

XS_NUM_IDX(KV_SET_XSECT_LINE_FROM, KV_GET_XSECT_LINE_FROM, double, "LineProperties", "LineProperties", "Line Prop. From")
XS_NUM_IDX(KV_SET_XSECT_LINE_TO, KV_GET_XSECT_LINE_TO, double, "LineProperties", "LineProperties", "Line Prop. To")
XS_NUM_IDX(KV_SET_XSECT_LINE_TYPE, KV_GET_XSECT_LINE_TYPE, int, "LineProperties", "LineProperties", "Line Prop. Type")
XS_NUM_IDX(KV_SET_XSECT_LINE_IVALUE, KV_GET_XSECT_LINE_IVALUE, int, "LineProperties", "LineProperties", "Line Prop. I-Value")
XS_NUM_IDX(KV_SET_XSECT_LINE_FVALUE, KV_GET_XSECT_LINE_FVALUE, double, "LineProperties", "LineProperties", "Line Prop. F-Value")
XS_NUM(KV_SET_XSECT_LINE_ID, KV_GET_XSECT_LINE_ID, int, "LineProperties", "Line Prop. ID")
XS_TEXT(KV_SET_XSECT_LINE_NAME, KV_GET_XSECT_LINE_NAME, KV_GET_XSECT_LINE_NAME_LEN, "LineProperties", "Line Prop. Name")
XS_TEXT(KV_SET_XSECT_LINE_DESC, KV_GET_XSECT_LINE_DESC, KV_GET_XSECT_LINE_DESC_LEN, "LineProperties", "Line Prop. Description")
XS_NUM(KV_SET_XSECT_LINE_CATEGORY, KV_GET_XSECT_LINE_CATEGORY, int, "LineProperties", "Line Prop. Category")
XS_NUM(KV_SET_XSECT_LINE_EXCLUSIVE, KV_GET_XSECT_LINE_EXCLUSIVE, int, "LineProperties", "Line Prop. Exclusive")
XS_NUM(KV_SET_XSECT_LINE_DEFAULT, KV_GET_XSECT_LINE_DEFAULT, double, "LineProperties", "Line Prop. F-Default")

XS_NUM_IDX(KV_SET_XSECT_LINE_ENUM_ID, KV_GET_XSECT_LINE_ENUM_ID, int, "LineProperties", "Material Enums", "Line Prop. ID")
XS_NUM_IDX(KV_SET_XSECT_LINE_ENUM_MAT_ID, KV_GET_XSECT_LINE_ENUM_MAT_ID, int, "LineProperties", "Material Enums", "Line Prop. Enum")
XS_TEXT_IDX(KV_SET_XSECT_LINE_ENUM_NAME, KV_GET_XSECT_LINE_ENUM_NAME, KV_GET_XSECT_LINE_ENUM_NAME_LEN, "LineProperties", "Material Enums", "Line Prop. Name")

XS_NUM_IDX(KV_SET_XSECT_POINT_MEASURE, KV_GET_XSECT_POINT_MEASURE, double, "PointProperties", "PointProperties", "Point Prop. Measure")
XS_NUM_IDX(KV_SET_XSECT_POINT_TYPE, KV_GET_XSECT_POINT_TYPE, int, "PointProperties", "PointProperties", "Point Prop. Type")
XS_NUM(KV_SET_XSECT_POINT_ID, KV_GET_XSECT_POINT_ID, int, "PointProperties", "Point Prop. ID")
XS_TEXT(KV_SET_XSECT_POINT_NAME, KV_GET_XSECT_POINT_NAME, KV_GET_XSECT_POINT_NAME_LEN, "PointProperties", "Point Prop. Name")
XS_TEXT(KV_SET_XSECT_POINT_DESC, KV_GET_XSECT_POINT_DESC, KV_GET_XSECT_POINT_DESC_LEN, "PointProperties", "Point Prop. Desc")
XS_NUM(KV_SET_XSECT_POINT_EXCLUSIVE, KV_GET_XSECT_POINT_EXCLUSIVE, int, "PointProperties", "Point Prop. Exclusive")

XS_TEXT(KV_SET_XSECT_TOPO_NAME, KV_GET_XSECT_TOPO_NAME, KV_GET_XSECT_TOPO_NAME_LEN, "Profiles", "Topo Name")
XS_TEXT(KV_SET_XSECT_TOPO_DESC, KV_GET_XSECT_TOPO_DESC, KV_GET_XSECT_TOPO_DESC_LEN, "Profiles", "Topo Desc")
