var g_albums = [
{id:1001,name:'春游',s:0,count:5,t:'0',lurl:'8photo/demo/1001/cover.jpg',dmt:1339171200000,purl:'s1.ph.126.net/demo/1001.js'},
{id:1002,name:'家人相册',s:0,count:12,t:'1',lurl:'8photo/demo/1002/cover.jpg',dmt:1339171200000,purl:''}
];
