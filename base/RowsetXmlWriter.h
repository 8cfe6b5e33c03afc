#pragma once

#include <QByteArray>

class MemoryTable;

// Writes a table as rowset XML (the ADO persisted-recordset layout), byte for byte:
//
//   <xml xmlns:s='…' xmlns:dt='…' xmlns:rs='…' xmlns:z='…'>   (one line; the URIs of RowsetXmlFormat.h)
//     <s:Schema id='RowsetSchema'>
//       <s:ElementType name='row' content='eltOnly' rs:updatable='true'>
//         <s:AttributeType name='LABID' rs:number='1'>
//           <s:datatype dt:type='int'/>
//         </s:AttributeType>
//         <s:AttributeType name='PATNAME' rs:number='2'>
//           <s:datatype dt:type='string' dt:maxLength='40'/>
//         </s:AttributeType>
//         …
//         <s:extends type='rs:rowbase'/>
//       </s:ElementType>
//     </s:Schema>
//     <rs:data>
//       <z:row LABID='1' PATNAME='O&#x27;NEIL, ANN'/>
//     </rs:data>
//   </xml>
//
// UTF-8 without a byte-order mark, no XML declaration, lines ended by CR LF, two spaces per
// level, attribute values in single quotes.
// - Types: int, float, date, dateTime, string with dt:maxLength (2147483647 for a long text),
//   bin.hex.
// - Values: a null is left out of its z:row; integers in decimal; floats in their shortest
//   form; dates and timestamps "yyyy-mm-ddThh:nn:ss" (midnight for a date); blobs as upper-case
//   hex, two digits per byte; texts as they are, except & ' " < > written "&#x26;" "&#x27;"
//   "&#x22;" "&#x3c;" "&#x3e;", and tab, line feed and carriage return written "&#x9;" "&#xa;"
//   "&#xd;" so that a reader gets them back instead of blanks.
// - A column name that is not an XML name (a blank, a $) is written as name='c<n>' with the
//   real name in rs:name.
// Only the visible rows of a filtered table are written. A text holding a character that XML
// cannot carry (control characters other than tab, line feed, carriage return) throws
// FieldpostError naming the column and row.
namespace RowsetXmlWriter {
QByteArray write(const MemoryTable& table);
}
