var g_photos = [
{id:1,ourl:'2/photo/demo/1001/1.jpg',desc:'demo 第1张',w:96,h:64},
{id:2,ourl:'3/photo/demo/1001/2.jpg',desc:'demo 第2张',w:96,h:64},
{id:3,ourl:'4/photo/demo/1001/3.jpg',desc:'demo 第3张',w:96,h:64}
];
